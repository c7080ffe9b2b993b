'use strict';
// Checks of request input for the fake service. Each failure throws an ApiError that the error
// handler turns into the service's JSON error answer {"Message": ...}.

class ApiError extends Error {
  constructor(status, message, headers) {
    super(message);
    this.status = status;
    this.headers = headers || {};
  }
}

const bad = (message) => new ApiError(400, message);

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

// Path segment ids: decimal integers (a minus sign allowed); anything else names no resource.
function pathId(text) {
  if (!/^-?\d{1,18}$/.test(text)) throw new ApiError(404, `No resource with the id "${text}".`);
  return Number(text);
}

// "2024-03-05T14:07:09", with optional fraction and "Z" or offset; no zone means UTC.
function parseDate(text, what) {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d{1,7})?(Z|[+-]\d{2}:\d{2})?$/.exec(String(text));
  const t = m ? Date.parse(`${m[1]}-${m[2]}-${m[3]}T${m[4]}:${m[5]}:${m[6]}${m[7] || ''}${m[8] || 'Z'}`) : NaN;
  if (Number.isNaN(t)) throw bad(`${what} must be an ISO 8601 date-time, not "${text}".`);
  return t;
}

function string(body, key, { nullable = true } = {}) {
  const v = body[key];
  if (v === null && nullable) return null;
  if (typeof v !== 'string') throw bad(`"${key}" must be a string.`);
  return v;
}

function integer(body, key, { nullable = true } = {}) {
  const v = body[key];
  if (v === null && nullable) return null;
  if (!Number.isSafeInteger(v)) throw bad(`"${key}" must be an integer.`);
  return v;
}

function integerList(body, key) {
  const v = body[key];
  if (v === null) return [];
  if (!Array.isArray(v) || !v.every(Number.isSafeInteger)) throw bad(`"${key}" must be a list of integers.`);
  return v;
}

function number(value, what) {
  if (typeof value !== 'number' || !Number.isFinite(value)) throw bad(`${what} must be a number.`);
}

function object(value, what) {
  if (!isObject(value)) throw bad(`${what} must be an object.`);
  return value;
}

const IFC_GUID = /^[0-3][0-9A-Za-z_$]{21}$/;

function xyz(value, what) {
  object(value, what);
  for (const k of ['X', 'Y', 'Z']) number(value[k], `${what}.${k}`);
}

function component(value, what) {
  object(value, what);
  if (typeof value.IfcGuid !== 'string' || !IFC_GUID.test(value.IfcGuid)) {
    throw bad(`${what}.IfcGuid must be a 22-character IFC GUID.`);
  }
  for (const k of ['OriginatingSystem', 'AuthoringToolId']) {
    if (value[k] !== undefined && value[k] !== null && typeof value[k] !== 'string') throw bad(`${what}.${k} must be a string.`);
  }
}

// The viewpoint body of a viewpoint upload (part "viewpointInput").
function viewpointInput(body) {
  object(body, 'The viewpoint');
  for (const k of ['ViewType', 'ViewName', 'ModelName']) if (k in body) string(body, k);
  const camera = (key, extra) => {
    const c = body[key];
    if (c === undefined || c === null) return;
    object(c, key);
    for (const k of ['CameraPosition', 'CameraDirection', 'CameraUpVector']) xyz(c[k], `${key}.${k}`);
    for (const k of extra) number(c[k], `${key}.${k}`);
  };
  camera('PerspectiveCamera', ['FieldOfView']);
  camera('OrthogonalCamera', ['ViewToWorldScale', 'Height', 'Width']);
  if (body.ManualLocation !== undefined && body.ManualLocation !== null) xyz(body.ManualLocation, 'ManualLocation');
  const vs = body.ViewpointViewState;
  if (vs !== undefined && vs !== null) {
    object(vs, 'ViewpointViewState');
    for (const list of ['HiddenElements', 'SelectedElements', 'ClippingPlanes']) {
      if (vs[list] !== undefined && vs[list] !== null && !Array.isArray(vs[list])) throw bad(`ViewpointViewState.${list} must be a list.`);
    }
    (vs.HiddenElements || []).forEach((c, i) => component(c, `ViewpointViewState.HiddenElements[${i}]`));
    (vs.SelectedElements || []).forEach((c, i) => component(c, `ViewpointViewState.SelectedElements[${i}]`));
    (vs.ClippingPlanes || []).forEach((p, i) => {
      object(p, `ViewpointViewState.ClippingPlanes[${i}]`);
      xyz(p.Location, `ViewpointViewState.ClippingPlanes[${i}].Location`);
      xyz(p.Direction, `ViewpointViewState.ClippingPlanes[${i}].Direction`);
    });
    if (vs.SectionBox !== undefined && vs.SectionBox !== null) {
      object(vs.SectionBox, 'ViewpointViewState.SectionBox');
      for (const k of ['Center', 'Rotation', 'Size']) xyz(vs.SectionBox[k], `ViewpointViewState.SectionBox.${k}`);
    }
    if (vs.ClipMode !== undefined && vs.ClipMode !== null) string(vs, 'ClipMode');
  }
  return body;
}

module.exports = {
  ApiError, bad, isObject, pathId, parseDate, string, integer, integerList, object, viewpointInput,
};
