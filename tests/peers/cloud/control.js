'use strict';
// Routes under /__control/ that tests use to look at and steer the peer; the add-on never calls
// them. Bodies are JSON.
const express = require('express');
const { ApiError, bad, isObject } = require('./validate');

function body(req) {
  if (!req.rawBody || req.rawBody.length === 0) return {};
  let value;
  try {
    value = JSON.parse(req.rawBody.toString('utf8'));
  } catch {
    throw bad('The control request body is not valid JSON.');
  }
  if (!isObject(value)) throw bad('The control request body must be a JSON object.');
  return value;
}

// A forced answer as the peer will give it: a status, or a connection dropped or left unanswered
// (which sends no status at all).
function forcedAnswer(rule) {
  const answer = { id: rule.id, method: rule.method, pathRegex: rule.pathRegexText };
  if (rule.dropConnection) return { ...answer, dropConnection: true };
  if (rule.noAnswer) return { ...answer, noAnswer: true };
  return { ...answer, status: rule.status };
}

function createControl({ store, recorder, identity }) {
  const router = express.Router({ caseSensitive: true, strict: true });

  // Every recorded request (oldest first); ?since=N gives those after sequence number N.
  router.get('/__control/requests', (req, res) => {
    const since = Number(new URLSearchParams(req.rawQuery || '').get('since') || 0);
    res.json(recorder.list(Number.isFinite(since) ? since : 0));
  });

  // Forgets recorded requests, forced answers and uploads, and reloads the seed data. Signed-in
  // tokens stay valid unless {"tokens": true} is given.
  router.post('/__control/reset', (req, res) => {
    const options = body(req);
    recorder.reset();
    store.reset();
    if (options.tokens) identity.revokeAll();
    res.json({ reset: true });
  });

  // Forces answers: {method, pathRegex, status, body, headers, times, dropConnection, noAnswer}.
  router.post('/__control/fail', (req, res) => {
    let rule;
    try {
      rule = recorder.addFailure(body(req));
    } catch (err) {
      if (err instanceof ApiError) throw err;
      throw bad(err.message);
    }
    res.status(201).json({ ...forcedAnswer(rule), times: rule.timesLeft });
  });

  router.get('/__control/fail', (req, res) => {
    res.json(recorder.failures.map((f) => ({ ...forcedAnswer(f), timesLeft: f.timesLeft, used: f.used })));
  });

  router.delete('/__control/fail', (req, res) => {
    recorder.failures = [];
    res.json({ cleared: true });
  });

  router.get('/__control/uploads', (req, res) => {
    res.json(store.uploads);
  });

  // An access token for a user without a browser: {"user": "alice", "ttl": 60}.
  router.post('/__control/token', async (req, res) => {
    const { user, ttl } = body(req);
    if (typeof user !== 'string' || !user) throw bad('"user" (a login name or e-mail) is required.');
    if (ttl !== undefined && (!Number.isInteger(ttl) || ttl < 1)) throw bad('"ttl" must be a positive number of seconds.');
    res.json(await identity.mintAccessToken(user, ttl));
  });

  // Forgets every token, grant and session: renewals fail, the service answers 401.
  router.post('/__control/revoke', (req, res) => {
    identity.revokeAll();
    res.json({ revoked: true });
  });

  router.get('/__control/tokens', (req, res) => {
    res.json(identity.tokens());
  });

  // The service's data in its storage form (ids instead of nested records).
  router.get('/__control/data', (req, res) => {
    res.json(store.dump());
  });

  router.use('/__control', (req) => {
    throw new ApiError(404, `No control route ${req.method} ${req.originalUrl}.`);
  });

  return router;
}

module.exports = { createControl };
