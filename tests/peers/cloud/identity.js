'use strict';
// The OpenID provider: oidc-provider configured for the add-on's sign-in (authorization code
// with PKCE S256, loopback redirect of a native app, refresh tokens), with minimal login and
// consent pages that a person (or browser-driver.js) fills in, and the access-token lookups the
// fake REST service and the control routes need.
const crypto = require('node:crypto');
const express = require('express');
const { MemoryAdapter } = require('./memory-adapter');

const API_SCOPE = 'Corvanta_Api';

function html(text) {
  return String(text ?? '').replace(/[&<>"']/g, (c) => ({
    '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;',
  }[c]));
}

function page(title, body) {
  return `<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>${html(title)}</title></head>`
    + `<body>\n<h1>${html(title)}</h1>\n${body}\n</body></html>\n`;
}

function signingKey() {
  const { privateKey } = crypto.generateKeyPairSync('rsa', { modulusLength: 2048 });
  return { ...privateKey.export({ format: 'jwk' }), kid: crypto.randomUUID(), use: 'sig', alg: 'RS256' };
}

async function createIdentity(options, store) {
  const { default: Provider } = await import('oidc-provider');

  const client = {
    client_id: options.clientId,
    application_type: 'native',
    redirect_uris: options.redirectUris,
    grant_types: ['authorization_code', 'refresh_token'],
    response_types: ['code'],
    token_endpoint_auth_method: options.clientSecret ? 'client_secret_post' : 'none',
  };
  if (options.clientSecret) client.client_secret = options.clientSecret;

  const rotation = {
    always: () => true,
    never: () => false,
  }[options.rotateRefreshTokens];

  const configuration = {
    clients: [client],
    adapter: MemoryAdapter,
    jwks: { keys: [signingKey()] },
    cookies: { keys: [crypto.randomBytes(32).toString('base64url')] },
    scopes: ['openid', 'offline_access', API_SCOPE, 'profile', 'email'],
    claims: {
      openid: ['sub'],
      profile: ['name', 'given_name', 'family_name', 'preferred_username'],
      email: ['email', 'email_verified'],
    },
    responseTypes: ['code'],
    pkce: { required: () => true },
    routes: {
      authorization: '/connect/authorize',
      token: '/connect/token',
      userinfo: '/connect/userinfo',
      jwks: '/connect/jwks',
      end_session: '/connect/endsession',
      revocation: '/connect/revocation',
      pushed_authorization_request: '/connect/par',
    },
    ttl: {
      AccessToken: options.accessTtl,
      AuthorizationCode: 300,
      IdToken: 3600,
      RefreshToken: options.refreshTtl,
      Interaction: 3600,
      Session: 24 * 3600,
      Grant: options.refreshTtl,
    },
    features: {
      devInteractions: { enabled: false },
      revocation: { enabled: true },
      rpInitiatedLogout: {
        enabled: true,
        logoutSource: async (ctx, form) => {
          ctx.body = page('Sign out', `${form}\n<button type="submit" form="op.logoutForm" name="logout" value="yes">Sign out</button>`);
        },
        postLogoutSuccessSource: async (ctx) => {
          ctx.body = page('Signed out', '<p id="signed-out">You are signed out.</p>');
        },
      },
    },
    // The add-on asks for offline_access without prompt=consent, which the provider drops from
    // the granted scope; the client is still allowed refresh tokens, so issue them.
    issueRefreshToken: async (ctx, c) => c.grantTypeAllowed('refresh_token'),
    expiresWithSession: async () => false,
    ...(rotation ? { rotateRefreshToken: rotation } : {}),
    clientBasedCORS: () => false,
    interactions: { url: (ctx, interaction) => `/interaction/${interaction.uid}` },
    findAccount: async (ctx, sub) => ({
      accountId: sub,
      claims: async () => {
        const u = store.userById(Number(sub));
        if (!u) return { sub };
        return {
          sub,
          preferred_username: u.UserName,
          name: `${u.FirstName} ${u.LastName}`.trim(),
          given_name: u.FirstName,
          family_name: u.LastName,
          email: u.Email,
          email_verified: true,
        };
      },
    }),
    renderError: async (ctx, out) => {
      ctx.type = 'html';
      ctx.body = page('Sign-in error',
        `<p id="error">${html(out.error)}</p>\n<p id="error_description">${html(out.error_description)}</p>`);
    },
  };

  const provider = new Provider(options.issuer, configuration);
  provider.on('server_error', (ctx, err) => console.error('identity provider error:', err));

  // ---- interaction pages ---------------------------------------------------------------

  const router = express.Router({ caseSensitive: true, strict: true });
  const form = (req) => Object.fromEntries(new URLSearchParams((req.rawBody || Buffer.alloc(0)).toString('utf8')));
  const noStore = (res) => res.set('Cache-Control', 'no-store');

  function loginPage(uid, error, login) {
    return page('Sign in to Corvanta',
      `${error ? `<p id="error">${html(error)}</p>\n` : ''}`
      + `<form id="login" method="post" action="/interaction/${html(uid)}/login">\n`
      + `<label>Login name <input type="text" name="login" value="${html(login)}" autofocus></label>\n`
      + '<label>Password <input type="password" name="password"></label>\n'
      + '<button type="submit">Sign in</button>\n</form>\n'
      + `<form id="cancel" method="post" action="/interaction/${html(uid)}/abort"><button type="submit">Cancel</button></form>`);
  }

  function consentPage(uid, details) {
    const scopes = (details.params.scope || '').split(' ').filter(Boolean);
    return page('Allow access',
      `<p>The application <b id="client">${html(details.params.client_id)}</b> asks for: `
      + `<span id="scopes">${html(scopes.join(' '))}</span></p>\n`
      + `<form id="consent" method="post" action="/interaction/${html(uid)}/confirm">`
      + '<button type="submit">Allow</button></form>\n'
      + `<form id="deny" method="post" action="/interaction/${html(uid)}/abort"><button type="submit">Deny</button></form>`);
  }

  router.get('/interaction/:uid', async (req, res) => {
    noStore(res);
    const details = await provider.interactionDetails(req, res);
    if (details.uid !== req.params.uid) {
      res.status(400).type('html').send(page('Sign-in error', '<p id="error">interaction mismatch</p>'));
      return;
    }
    if (details.prompt.name === 'login') res.type('html').send(loginPage(details.uid, null, details.params.login_hint));
    else res.type('html').send(consentPage(details.uid, details));
  });

  router.post('/interaction/:uid/login', async (req, res) => {
    noStore(res);
    const details = await provider.interactionDetails(req, res);
    const { login = '', password = '' } = form(req);
    if (details.prompt.name !== 'login' || !login.trim() || password !== options.password) {
      res.type('html').send(loginPage(details.uid, 'Invalid login name or password.', login));
      return;
    }
    const user = store.userForLogin(login.trim());
    await provider.interactionFinished(req, res, { login: { accountId: String(user.Id) } },
      { mergeWithLastSubmission: false });
  });

  router.post('/interaction/:uid/confirm', async (req, res) => {
    noStore(res);
    const details = await provider.interactionDetails(req, res);
    const { prompt: { name, details: missing }, params, session } = details;
    if (name !== 'consent') {
      res.status(400).type('html').send(page('Sign-in error', '<p id="error">no consent pending</p>'));
      return;
    }
    const grant = details.grantId
      ? await provider.Grant.find(details.grantId)
      : new provider.Grant({ accountId: session.accountId, clientId: params.client_id });
    if (missing.missingOIDCScope) grant.addOIDCScope(missing.missingOIDCScope.join(' '));
    if (missing.missingOIDCClaims) grant.addOIDCClaims(missing.missingOIDCClaims);
    for (const [indicator, scopes] of Object.entries(missing.missingResourceScopes || {})) {
      grant.addResourceScope(indicator, scopes.join(' '));
    }
    const grantId = await grant.save();
    await provider.interactionFinished(req, res, { consent: { grantId } }, { mergeWithLastSubmission: true });
  });

  router.post('/interaction/:uid/abort', async (req, res) => {
    noStore(res);
    await provider.interactionFinished(req, res,
      { error: 'access_denied', error_description: 'The user cancelled the sign-in.' },
      { mergeWithLastSubmission: false });
  });

  // ---- tokens for the service and the control routes -----------------------------------

  // An access token for a login name as if that user had signed in (no browser), valid for ttl
  // seconds, with the add-on's scopes.
  async function mintAccessToken(login, ttl = options.accessTtl) {
    const user = store.userForLogin(login);
    if (!user) throw new Error('a user (login name or e-mail) is required');
    const accountId = String(user.Id);
    const scope = `openid ${API_SCOPE}`;
    const grant = new provider.Grant({ accountId, clientId: options.clientId });
    grant.addOIDCScope(scope);
    const grantId = await grant.save();
    const token = new provider.AccessToken({
      accountId, clientId: options.clientId, grantId, scope, gty: 'authorization_code', expiresIn: ttl,
    });
    return { access_token: await token.save(), token_type: 'Bearer', expires_in: ttl, user: store.renderUser(user.Id) };
  }

  // The user id a bearer token stands for, or { error } (invalid_token, insufficient_scope).
  async function checkAccessToken(value) {
    const token = await provider.AccessToken.find(value);
    if (!token || token.isExpired) return { error: 'invalid_token' };
    const grant = token.grantId ? await provider.Grant.find(token.grantId) : null;
    if (!grant || grant.accountId !== token.accountId) return { error: 'invalid_token' };
    if (!token.scopes.has(API_SCOPE)) return { error: 'insufficient_scope' };
    return { userId: Number(token.accountId) };
  }

  return {
    provider,
    router,
    mintAccessToken,
    checkAccessToken,
    revokeAll: () => MemoryAdapter.revokeAll(),
    tokens: () => ({
      accessTokens: MemoryAdapter.entries('AccessToken').map((t) => ({
        accountId: t.accountId, scope: t.scope, exp: t.exp, gty: t.gty,
      })),
      refreshTokens: MemoryAdapter.entries('RefreshToken').map((t) => ({
        accountId: t.accountId, scope: t.scope, exp: t.exp, consumed: !!t.consumed,
      })),
    }),
  };
}

module.exports = { createIdentity, API_SCOPE };
