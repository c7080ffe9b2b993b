'use strict';
// The fake REST service under /v3/hubs (bearer token required) and the image and file addresses
// it hands out under /files (no token, as the add-on downloads them without one).
const crypto = require('node:crypto');
const express = require('express');
const { iso } = require('./store');
const { makePng, isPng } = require('./png');
const { createIssue, updateIssue, patchIssues, listIssues } = require('./issues');
const V = require('./validate');

const { ApiError, bad } = V;

function jsonBody(req, { array = false } = {}) {
  if (!/^application\/json\b/i.test(req.get('content-type') || '')) {
    throw new ApiError(415, 'The request body must be sent as application/json.');
  }
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(req.rawBody);
  } catch {
    throw bad('The request body is not valid UTF-8.');
  }
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    throw bad('The request body is not valid JSON.');
  }
  if (array ? !Array.isArray(value) : !V.isObject(value)) throw bad(`The request body must be a JSON ${array ? 'array' : 'object'}.`);
  return value;
}

function multipartBody(req) {
  if (!/^multipart\/form-data\b/i.test(req.get('content-type') || '')) {
    throw new ApiError(415, 'The request body must be sent as multipart/form-data.');
  }
  if (req.multipartError) throw bad(req.multipartError.message);
  return req.multipart.parts;
}

function jsonPart(part, what) {
  let value;
  try {
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(part.bytes));
  } catch {
    throw bad(`The part "${part.name}" does not hold valid JSON ${what}.`);
  }
  return value;
}

// Bytes with exactly the stored content type (express would add a charset to text types).
function sendBytes(res, contentType, bytes) {
  res.statusCode = 200;
  res.setHeader('Content-Type', contentType);
  res.setHeader('Content-Length', bytes.length);
  res.end(res.req.method === 'HEAD' ? undefined : bytes);
}

function isJpeg(bytes) {
  return bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
}

function createService({ store, identity, staticToken, staticTokenUser }) {
  const api = express.Router({ caseSensitive: true, strict: true });
  const files = express.Router({ caseSensitive: true, strict: true });

  // ---- bearer token ----------------------------------------------------------------------

  api.use('/v3', async (req, res, next) => {
    const header = req.get('authorization') || '';
    const m = /^Bearer (\S+)$/.exec(header);
    if (!m) {
      throw new ApiError(401, 'Authorization has been denied for this request.', { 'WWW-Authenticate': 'Bearer' });
    }
    if (staticToken && m[1] === staticToken) {
      req.userId = store.userForLogin(staticTokenUser).Id;
      next();
      return;
    }
    const result = await identity.checkAccessToken(m[1]);
    if (result.error === 'insufficient_scope') {
      throw new ApiError(403, 'The access token lacks the API scope.', { 'WWW-Authenticate': 'Bearer error="insufficient_scope"' });
    }
    if (result.error) {
      throw new ApiError(401, 'Authorization has been denied for this request.', { 'WWW-Authenticate': 'Bearer error="invalid_token"' });
    }
    req.userId = result.userId;
    next();
  });

  // ---- resolving path parameters -----------------------------------------------------------

  function hubOf(req) {
    const hub = store.hub(req.params.hub);
    if (!hub) throw new ApiError(404, `Hub "${req.params.hub}" does not exist.`);
    if (!store.member(hub, req.userId)) throw new ApiError(403, 'You are not a member of this hub.');
    return hub;
  }

  function projectOf(req) {
    const hub = hubOf(req);
    const id = V.pathId(req.params.project);
    const project = store.project(hub, id);
    if (!project) throw new ApiError(404, `Project ${id} does not exist.`);
    if (!store.visibleProjects(hub, req.userId).includes(project)) throw new ApiError(403, 'You are not a member of this project.');
    return { hub, project };
  }

  function issueOf(req) {
    const { hub, project } = projectOf(req);
    const id = V.pathId(req.params.issue);
    const issue = store.issue(project, id);
    if (!issue) throw new ApiError(404, `Issue ${id} does not exist.`);
    return { hub, project, issue };
  }

  function viewpointOf(req) {
    const found = issueOf(req);
    const id = V.pathId(req.params.viewpoint);
    const viewpoint = found.issue.Viewpoints.find((v) => v.Id === id);
    if (!viewpoint) throw new ApiError(404, `Viewpoint ${id} does not exist.`);
    return { ...found, viewpoint };
  }

  function history(issue, userId, changeType, changes = []) {
    issue.History.push({ AuthorId: userId, CreationDate: iso(Date.now()), ChangeType: changeType, Changes: changes });
  }

  function recordUpload(req, kind, ids) {
    store.uploads.push({
      seq: store.uploads.length + 1,
      kind,
      method: req.method,
      path: req.path,
      ...ids,
      parts: (req.multipart ? req.multipart.parts : []).map((p) => ({
        name: p.name,
        fileName: p.fileName,
        contentType: p.contentType,
        headers: p.headers,
        size: p.bytes.length,
        sha256: crypto.createHash('sha256').update(p.bytes).digest('hex'),
        dataBase64: p.bytes.toString('base64'),
      })),
    });
  }

  // ---- hubs, projects, users -----------------------------------------------------------------

  api.get('/v3/hubs', (req, res) => {
    res.json(store.visibleHubs(req.userId).map((h) => store.renderHub(h)));
  });

  api.get('/v3/hubs/:hub/projects', (req, res) => {
    const hub = hubOf(req);
    res.json(store.visibleProjects(hub, req.userId).map((p) => store.renderShortProject(p)));
  });

  api.get('/v3/hubs/:hub/projects/:project', (req, res) => {
    res.json(store.renderProject(projectOf(req).project));
  });

  api.get('/v3/hubs/:hub/users', (req, res) => {
    res.json(hubOf(req).Members.map((m) => store.renderHubUser(m)));
  });

  // ---- issues ----------------------------------------------------------------------------------

  api.get('/v3/hubs/:hub/projects/:project/Issues', (req, res) => {
    const { project } = projectOf(req);
    const base = `${store.publicUrl}${req.path}`;
    const { page, pagination, withViewpoints } = listIssues(project, req.rawQuery, base);
    res.setHeader('x-pagination', JSON.stringify(pagination));
    res.json(page.map((i) => store.renderIssue(project, i, { viewpoints: withViewpoints })));
  });

  api.post('/v3/hubs/:hub/projects/:project/Issues', (req, res) => {
    const { project } = projectOf(req);
    const issue = createIssue(store, project, jsonBody(req), req.userId);
    res.status(201).location(`${req.path}/${issue.Id}`).json(store.renderIssue(project, issue));
  });

  api.patch('/v3/hubs/:hub/projects/:project/Issues', (req, res) => {
    const { project } = projectOf(req);
    const issues = patchIssues(store, project, jsonBody(req), req.userId);
    res.json(issues.map((i) => store.renderIssue(project, i)));
  });

  api.get('/v3/hubs/:hub/projects/:project/Issues/:issue', (req, res) => {
    const { project, issue } = issueOf(req);
    res.json(store.renderIssue(project, issue));
  });

  api.put('/v3/hubs/:hub/projects/:project/Issues/:issue', (req, res) => {
    const { project, issue } = issueOf(req);
    updateIssue(store, project, issue, jsonBody(req), req.userId);
    res.json(store.renderIssue(project, issue));
  });

  // Archiving: {"ArchiveIssue": true}.
  api.patch('/v3/hubs/:hub/projects/:project/Issues/:issue', (req, res) => {
    const { project, issue } = issueOf(req);
    const body = jsonBody(req);
    if (body.ArchiveIssue !== true) throw bad('Only {"ArchiveIssue": true} is accepted here.');
    issue.Archived = true;
    issue.LastModificationAuthorId = req.userId;
    issue.LastModificationDate = iso(Date.now());
    history(issue, req.userId, 'Archived');
    res.json(store.renderIssue(project, issue));
  });

  // ---- viewpoints ------------------------------------------------------------------------------

  // The parts of a viewpoint upload: "viewpointInput" (JSON) and an optional snapshot file.
  function viewpointUpload(req) {
    const parts = multipartBody(req);
    const input = parts.find((p) => p.name === 'viewpointInput');
    if (!input) throw bad('The part "viewpointInput" is missing.');
    const body = V.viewpointInput(jsonPart(input, 'viewpoint'));
    const file = parts.find((p) => p.fileName !== null);
    let imageId = null;
    if (file) {
      if (!isPng(file.bytes) && !isJpeg(file.bytes)) throw bad(`The snapshot "${file.fileName}" is not a PNG or JPEG image.`);
      imageId = store.addImage(file.fileName, isPng(file.bytes) ? 'image/png' : 'image/jpeg', file.bytes);
    }
    return { body, imageId };
  }

  function applyViewpoint(vp, body, imageId) {
    vp.ViewType = body.ViewType ?? null;
    vp.PerspectiveCamera = body.PerspectiveCamera ?? null;
    vp.OrthogonalCamera = body.OrthogonalCamera ?? null;
    vp.ViewState = body.ViewpointViewState ?? null;
    vp.ViewName = body.ViewName ?? null;
    vp.ModelName = body.ModelName ?? null;
    if (body.ManualLocation) vp.Pinpoint = { Name: null, Position: body.ManualLocation };
    if (imageId) vp.ImageId = imageId;
  }

  api.get('/v3/hubs/:hub/projects/:project/Issues/:issue/Viewpoints/:viewpoint', (req, res) => {
    const { issue, viewpoint } = viewpointOf(req);
    res.json(store.renderViewpoint(issue, viewpoint, true));
  });

  api.post('/v3/hubs/:hub/projects/:project/Issues/:issue/Viewpoints', (req, res) => {
    const { hub, project, issue } = issueOf(req);
    const { body, imageId } = viewpointUpload(req);
    const vp = {
      Id: store.nextId(),
      ImageId: null,
      Pinpoint: null,
      Source: 'Api',
      ViewUniqueId: crypto.randomUUID(),
      WasCreatedFromSheetInstance: false,
      Comments: [],
    };
    applyViewpoint(vp, body, imageId);
    issue.Viewpoints.push(vp);
    if (issue.DefaultViewpointId == null) issue.DefaultViewpointId = vp.Id;
    history(issue, req.userId, 'ViewpointAdded');
    recordUpload(req, 'viewpoint', { hub: hub.Id, projectId: project.Id, issueId: issue.Id, viewpointId: vp.Id });
    res.status(201).location(`${req.path}/${vp.Id}`).json(store.renderViewpoint(issue, vp, true));
  });

  api.put('/v3/hubs/:hub/projects/:project/Issues/:issue/Viewpoints/:viewpoint', (req, res) => {
    const { hub, project, issue, viewpoint } = viewpointOf(req);
    const { body, imageId } = viewpointUpload(req);
    applyViewpoint(viewpoint, body, imageId);
    history(issue, req.userId, 'ViewpointUpdated');
    recordUpload(req, 'viewpoint', { hub: hub.Id, projectId: project.Id, issueId: issue.Id, viewpointId: viewpoint.Id });
    res.json(store.renderViewpoint(issue, viewpoint, true));
  });

  // ---- comments --------------------------------------------------------------------------------

  function newComment(req, project) {
    const body = jsonBody(req);
    const text = V.string(body, 'Comment', { nullable: false });
    if (!text.trim()) throw bad('"Comment" must not be empty.');
    for (const id of 'MentionedUsers' in body ? V.integerList(body, 'MentionedUsers') : []) {
      if (!project.UserIds.includes(id)) throw bad(`Mentioned user ${id} is not a member of the project.`);
    }
    for (const id of 'MentionedTeams' in body ? V.integerList(body, 'MentionedTeams') : []) {
      if (!project.Teams.some((t) => t.Id === id)) throw bad(`Mentioned team ${id} is not defined in the project.`);
    }
    return { Id: store.nextId(), AuthorId: req.userId, CreationDate: iso(Date.now()), Comment: text, UniqueId: crypto.randomUUID() };
  }

  function removeComment(list, req) {
    const id = V.pathId(req.params.comment);
    const i = list.findIndex((c) => c.Id === id);
    if (i < 0) throw new ApiError(404, `Comment ${id} does not exist.`);
    list.splice(i, 1);
  }

  api.get('/v3/hubs/:hub/projects/:project/Issues/:issue/Comments', (req, res) => {
    res.json(issueOf(req).issue.Comments.map((c) => store.renderComment(c)));
  });

  api.post('/v3/hubs/:hub/projects/:project/Issues/:issue/Comments', (req, res) => {
    const { project, issue } = issueOf(req);
    const comment = newComment(req, project);
    issue.Comments.push(comment);
    history(issue, req.userId, 'CommentAdded');
    res.status(201).json(store.renderComment(comment));
  });

  api.delete('/v3/hubs/:hub/projects/:project/Issues/:issue/Comments/:comment', (req, res) => {
    removeComment(issueOf(req).issue.Comments, req);
    res.status(200).end();
  });

  api.get('/v3/hubs/:hub/projects/:project/Issues/:issue/Viewpoints/:viewpoint/Comments', (req, res) => {
    res.json((viewpointOf(req).viewpoint.Comments || []).map((c) => store.renderComment(c)));
  });

  api.post('/v3/hubs/:hub/projects/:project/Issues/:issue/Viewpoints/:viewpoint/Comments', (req, res) => {
    const { project, viewpoint } = viewpointOf(req);
    const comment = newComment(req, project);
    viewpoint.Comments = viewpoint.Comments || [];
    viewpoint.Comments.push(comment);
    res.status(201).json(store.renderComment(comment));
  });

  api.delete('/v3/hubs/:hub/projects/:project/Issues/:issue/Viewpoints/:viewpoint/Comments/:comment', (req, res) => {
    const { viewpoint } = viewpointOf(req);
    removeComment(viewpoint.Comments || [], req);
    res.status(200).end();
  });

  // ---- attachments and history -----------------------------------------------------------------

  api.get('/v3/hubs/:hub/projects/:project/Issues/:issue/Attachments', (req, res) => {
    res.json(issueOf(req).issue.Attachments.map((a) => store.renderAttachment(a)));
  });

  api.post('/v3/hubs/:hub/projects/:project/Issues/:issue/Attachments', (req, res) => {
    const { hub, project, issue } = issueOf(req);
    const parts = multipartBody(req);
    if (parts.length !== 1) throw bad('An attachment upload carries exactly one part.');
    const [part] = parts;
    const attachment = { Id: store.nextId(), Name: part.fileName || part.name, ContentType: part.contentType, Date: Math.floor(Date.now() / 1000) };
    store.files.set(attachment.Id, { name: attachment.Name, contentType: part.contentType, bytes: part.bytes });
    issue.Attachments.push(attachment);
    history(issue, req.userId, 'AttachmentAdded', [{ NewValue: attachment.Name, OldValue: null, Property: 'Attachments' }]);
    recordUpload(req, 'attachment', { hub: hub.Id, projectId: project.Id, issueId: issue.Id, attachmentId: attachment.Id });
    res.status(201).json(store.renderAttachment(attachment));
  });

  api.delete('/v3/hubs/:hub/projects/:project/Issues/:issue/Attachments/:attachment', (req, res) => {
    const { issue } = issueOf(req);
    const id = V.pathId(req.params.attachment);
    const i = issue.Attachments.findIndex((a) => a.Id === id);
    if (i < 0) throw new ApiError(404, `Attachment ${id} does not exist.`);
    issue.Attachments.splice(i, 1);
    store.files.delete(id);
    res.status(200).end();
  });

  api.get('/v3/hubs/:hub/projects/:project/Issues/:issue/History', (req, res) => {
    res.json({ ChangeSets: issueOf(req).issue.History.map((c) => store.renderChangeSet(c)) });
  });

  // ---- models and sheets -----------------------------------------------------------------------

  function modelUpload(req, project) {
    const parts = multipartBody(req);
    const file = parts.find((p) => p.fileName !== null);
    if (!file) throw bad('The upload carries no file part.');
    const defPart = parts.find((p) => p.name === 'disciplines_definition');
    let labelIds = null;
    if (defPart) {
      const def = jsonPart(defPart, 'discipline definition');
      V.object(def, 'The discipline definition');
      labelIds = V.integerList(def, 'LabelIds');
      for (const id of labelIds) if (!project.Disciplines.some((d) => d.Id === id)) throw bad(`Discipline ${id} is not defined in the project.`);
    }
    return { file, labelIds };
  }

  api.get('/v3/hubs/:hub/projects/:project/Models', (req, res) => {
    const { project } = projectOf(req);
    res.json(project.Models.map((m) => store.renderModel(project, m)));
  });

  api.post('/v3/hubs/:hub/projects/:project/Models', (req, res) => {
    const { hub, project } = projectOf(req);
    const { file, labelIds } = modelUpload(req, project);
    const model = {
      Id: store.nextId(),
      Name: file.fileName,
      CurrentRevisionNumber: 1,
      LastModificationDate: iso(Date.now()),
      DisciplineIds: labelIds || [],
      Folder: { Id: 4000, Name: 'Uploads' },
      Size: file.bytes.length,
    };
    project.Models.push(model);
    recordUpload(req, 'model', { hub: hub.Id, projectId: project.Id, modelId: model.Id });
    res.status(201).json(store.renderModel(project, model));
  });

  api.post('/v3/hubs/:hub/projects/:project/Models/:model/Revisions', (req, res) => {
    const { hub, project } = projectOf(req);
    const id = V.pathId(req.params.model);
    const model = project.Models.find((m) => m.Id === id);
    if (!model) throw new ApiError(404, `Model ${id} does not exist.`);
    const { file, labelIds } = modelUpload(req, project);
    model.CurrentRevisionNumber += 1;
    model.LastModificationDate = iso(Date.now());
    model.Size = file.bytes.length;
    if (labelIds) model.DisciplineIds = labelIds;
    recordUpload(req, 'modelRevision', { hub: hub.Id, projectId: project.Id, modelId: model.Id, revision: model.CurrentRevisionNumber });
    res.status(201).json(store.renderModel(project, model));
  });

  api.post('/v3/hubs/:hub/projects/:project/sheets', (req, res) => {
    const { hub, project } = projectOf(req);
    const parts = multipartBody(req);
    const file = parts.find((p) => p.fileName !== null);
    if (!file) throw bad('The upload carries no file part.');
    const infoPart = parts.find((p) => p.name === 'sheetInformation');
    let infos = [];
    if (infoPart) {
      infos = jsonPart(infoPart, 'sheet list');
      if (!Array.isArray(infos) || !infos.every(V.isObject)) throw bad('"sheetInformation" must be a JSON array of sheets.');
      for (const s of infos) {
        if ('Name' in s) V.string(s, 'Name');
        if ('UniqueId' in s) V.string(s, 'UniqueId');
        if ('Instances' in s && !Array.isArray(s.Instances)) throw bad('"Instances" must be a list.');
      }
    }
    const sheets = (infos.length ? infos : [{}]).map((s) => ({
      Id: store.nextId(),
      Name: s.Name ?? file.fileName,
      UniqueId: s.UniqueId ?? null,
      FileName: file.fileName,
      Size: file.bytes.length,
      Instances: s.Instances || [],
    }));
    project.Sheets.push(...sheets);
    recordUpload(req, 'sheet', { hub: hub.Id, projectId: project.Id, sheetIds: sheets.map((s) => s.Id) });
    res.status(201).json(sheets.map(({ Id, Name, UniqueId, FileName }) => ({ Id, Name, UniqueId, FileName })));
  });

  api.use('/v3', (req) => {
    throw new ApiError(404, `No resource at ${req.method} ${req.originalUrl.split('?')[0]}.`);
  });

  // ---- images and files (no token) -------------------------------------------------------------

  files.get('/files/images/:id/:name', (req, res) => {
    const img = store.images.get(req.params.id);
    if (!img) throw new ApiError(404, 'No such image.');
    sendBytes(res, img.ContentType, img.bytes);
  });

  files.get('/files/avatars/:file', (req, res) => {
    const m = /^(\d+)\.png$/.exec(req.params.file);
    if (!m || !store.userById(Number(m[1]))) throw new ApiError(404, 'No such avatar.');
    sendBytes(res, 'image/png', makePng(`#${(Number(m[1]) * 2654435761 % 0xffffff).toString(16).padStart(6, '0')}`, 64, 64));
  });

  files.get('/files/attachments/:id/:name', (req, res) => {
    const file = store.files.get(Number(req.params.id));
    if (!file) throw new ApiError(404, 'No such attachment.');
    sendBytes(res, file.contentType, file.bytes);
  });

  return { api, files };
}

module.exports = { createService };
