'use strict';
// Storage for oidc-provider's models (sessions, interactions, codes, tokens, grants) in this
// process's memory, with expiry, grant-wide revocation and a wipe for the control routes.

const storage = new Map(); // "Model:id" -> { payload, expiresAt (ms, 0 = never) }
const grantMembers = new Map(); // grantId -> Set of "Model:id"
const sessionUids = new Map(); // uid -> session id
const userCodes = new Map(); // user code -> id

function live(key) {
  const entry = storage.get(key);
  if (!entry) return undefined;
  if (entry.expiresAt && entry.expiresAt <= Date.now()) {
    storage.delete(key);
    return undefined;
  }
  return entry.payload;
}

class MemoryAdapter {
  constructor(model) {
    this.model = model;
  }

  key(id) {
    return `${this.model}:${id}`;
  }

  async upsert(id, payload, expiresIn) {
    const key = this.key(id);
    storage.set(key, { payload, expiresAt: expiresIn ? Date.now() + expiresIn * 1000 : 0 });
    if (this.model === 'Session' && payload.uid) sessionUids.set(payload.uid, id);
    if (payload.userCode) userCodes.set(payload.userCode, id);
    if (payload.grantId) {
      if (!grantMembers.has(payload.grantId)) grantMembers.set(payload.grantId, new Set());
      grantMembers.get(payload.grantId).add(key);
    }
  }

  async find(id) {
    return live(this.key(id));
  }

  async findByUid(uid) {
    const id = sessionUids.get(uid);
    return id === undefined ? undefined : this.find(id);
  }

  async findByUserCode(userCode) {
    const id = userCodes.get(userCode);
    return id === undefined ? undefined : this.find(id);
  }

  async consume(id) {
    const payload = live(this.key(id));
    if (payload) payload.consumed = Math.floor(Date.now() / 1000);
  }

  async destroy(id) {
    storage.delete(this.key(id));
  }

  async revokeByGrantId(grantId) {
    for (const key of grantMembers.get(grantId) || []) storage.delete(key);
    grantMembers.delete(grantId);
  }

  // Every stored payload of one model (for the control routes).
  static entries(model) {
    const prefix = `${model}:`;
    const out = [];
    for (const key of storage.keys()) {
      if (key.startsWith(prefix)) {
        const payload = live(key);
        if (payload) out.push(payload);
      }
    }
    return out;
  }

  // Forgets every token and grant: signed-in clients must sign in again.
  static revokeAll() {
    for (const key of [...storage.keys()]) {
      if (/^(AccessToken|RefreshToken|AuthorizationCode|Grant|Session):/.test(key)) storage.delete(key);
    }
    grantMembers.clear();
    sessionUids.clear();
  }
}

module.exports = { MemoryAdapter };
