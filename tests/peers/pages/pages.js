'use strict';
// What every page shares: calls to the add-on's script object "ACAPI" as the service's own pages
// make them (text in, JSON text out), and a small renderer. The page's progress is kept in
// document.body.dataset.state ("ready", "listed", "failed: ...") for tests and the run command.

const pages = {
  // Calls ACAPI.<name>; undefined when the host gives no such function (or refuses the page).
  async call(name, ...args) {
    if (typeof window.ACAPI !== 'object' || typeof window.ACAPI[name] !== 'function') return undefined;
    return window.ACAPI[name](...args);
  },
  // The host answers JSON text; anything else is kept as it came.
  parse(value) {
    if (typeof value !== 'string' || value === '') return value;
    try { return JSON.parse(value); } catch { return value; }
  },
  el(tag, text, attributes = {}) {
    const node = document.createElement(tag);
    if (text !== undefined) node.textContent = String(text);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
    return node;
  },
  state(text) {
    document.body.dataset.state = text;
    const line = document.getElementById('state');
    if (line) line.textContent = text;
  },
  // Header with the page's title and the add-on's version.
  async header(title) {
    document.title = title;
    const header = pages.el('header');
    header.append(pages.el('h1', title));
    const version = await pages.call('getVersionInfo');
    header.append(pages.el('p', version === undefined ? 'No add-on answers on this page.' : `Add-on: ${version}`, { id: 'version' }));
    header.append(pages.el('p', '', { id: 'state' }));
    document.body.prepend(header);
    return version !== undefined;
  },
  list(id, items, describe) {
    const list = document.getElementById(id) || document.body.appendChild(pages.el('ul', undefined, { id }));
    list.replaceChildren(...items.map((item) => pages.el('li', describe(item))));
    return list;
  },
  // A page that only greets the add-on: its title, the version, and a ready state.
  async simple(title, note) {
    const answered = await pages.header(title);
    document.body.append(pages.el('p', note));
    pages.state(answered ? 'ready' : 'no add-on');
  },
};
window.pages = pages;
