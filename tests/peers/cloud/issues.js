'use strict';
// Issue rules of the fake service: applying issue bodies (create and update), the multi-issue
// patch, and the filters, sort and paging of the issue list.
const { iso } = require('./store');
const V = require('./validate');

const { bad } = V;

function byId(list, id) {
  return (list || []).find((e) => e.Id === id);
}

function nameOf(list, id) {
  const e = byId(list, id);
  return e ? e.Name : null;
}

// Applies the members of an issue body (the keys of the service's issue request) to `issue`,
// checking every id against the project's catalogues. Returns the history changes.
function applyIssueBody(store, project, issue, body) {
  V.object(body, 'The issue');
  const changes = [];
  const userName = (id) => {
    const u = store.userById(id);
    return u ? `${u.FirstName} ${u.LastName}`.trim() : null;
  };
  const change = (property, oldValue, newValue) => {
    const o = oldValue == null ? null : String(oldValue);
    const n = newValue == null ? null : String(newValue);
    if (o !== n) changes.push({ NewValue: n, OldValue: o, Property: property });
  };
  const catalogueId = (key, list, field, property) => {
    if (!(key in body)) return;
    const id = V.integer(body, key);
    if (id !== null && !byId(list, id)) throw bad(`"${key}" ${id} is not defined in the project.`);
    change(property, nameOf(list, issue[field]), nameOf(list, id));
    issue[field] = id;
  };

  if ('Title' in body) {
    const title = V.string(body, 'Title', { nullable: false });
    if (!title.trim()) throw bad('"Title" must not be empty.');
    change('Title', issue.Title, title);
    issue.Title = title;
  }
  for (const key of ['Description', 'Group']) {
    if (key in body) {
      const v = V.string(body, key);
      change(key, issue[key], v);
      issue[key] = v;
    }
  }
  if ('AssignedToUserId' in body) {
    const id = V.integer(body, 'AssignedToUserId');
    if (id !== null && !project.UserIds.includes(id)) throw bad(`User ${id} is not a member of the project.`);
    change('AssignedTo', userName(issue.AssignedToUserId), userName(id));
    issue.AssignedToUserId = id;
  }
  if ('DueDate' in body) {
    const text = V.string(body, 'DueDate');
    const due = text === null ? null : iso(V.parseDate(text, '"DueDate"'));
    change('DueDate', issue.DueDate, due);
    issue.DueDate = due;
  }
  if ('DefaultViewpointId' in body) {
    const id = V.integer(body, 'DefaultViewpointId');
    if (id !== null && !byId(issue.Viewpoints, id)) throw bad(`Viewpoint ${id} does not belong to the issue.`);
    issue.DefaultViewpointId = id;
  }
  catalogueId('ProjectPhaseId', project.Phases, 'ProjectPhaseId', 'ProjectPhase');
  catalogueId('ProjectZoneId', project.Zones, 'ProjectZoneId', 'ProjectZone');
  catalogueId('PriorityId', project.Priorities, 'PriorityId', 'Priority');
  catalogueId('StatusId', project.Statuses, 'StatusId', 'Status');
  catalogueId('TypeId', project.Types, 'TypeId', 'Type');
  if ('Disciplines' in body) {
    const ids = V.integerList(body, 'Disciplines');
    for (const id of ids) if (!byId(project.Disciplines, id)) throw bad(`Discipline ${id} is not defined in the project.`);
    change('Disciplines', (issue.DisciplineIds || []).map((id) => nameOf(project.Disciplines, id)).join(', '),
      ids.map((id) => nameOf(project.Disciplines, id)).join(', '));
    issue.DisciplineIds = [...ids];
  }
  const teamIds = (obj, key, what) => {
    const ids = V.integerList(obj, key);
    for (const id of ids) if (!byId(project.Teams, id)) throw bad(`${what}: team ${id} is not defined in the project.`);
    return ids;
  };
  if ('Confidentiality' in body) {
    const c = body.Confidentiality === null ? {} : V.object(body.Confidentiality, '"Confidentiality"');
    issue.ConfidentialityTeamIds = 'TeamIds' in c ? teamIds(c, 'TeamIds', 'Confidentiality') : [];
  }
  if ('NotifyList' in body) {
    const n = body.NotifyList === null ? {} : V.object(body.NotifyList, '"NotifyList"');
    issue.NotifyTeamIds = 'TeamsToNotify' in n ? teamIds(n, 'TeamsToNotify', 'NotifyList') : [];
    const users = 'UsersToNotify' in n ? V.integerList(n, 'UsersToNotify') : [];
    for (const id of users) if (!project.UserIds.includes(id)) throw bad(`NotifyList: user ${id} is not a member of the project.`);
    issue.NotifyUserIds = users;
  }
  if ('CustomAttributes' in body) {
    const list = body.CustomAttributes === null ? [] : body.CustomAttributes;
    if (!Array.isArray(list)) throw bad('"CustomAttributes" must be a list.');
    for (const [i, value] of list.entries()) {
      V.object(value, `CustomAttributes[${i}]`);
      const attrId = V.integer(value, 'ProjectAttributeId', { nullable: false });
      const attr = byId(project.ProjectCustomAttributes, attrId);
      if (!attr) throw bad(`Custom attribute ${attrId} is not defined in the project.`);
      const valueIds = 'ProjectAttributeValueIds' in value ? V.integerList(value, 'ProjectAttributeValueIds') : [];
      for (const id of valueIds) {
        if (!byId(attr.ProjectCustomAttributeValues, id)) throw bad(`Value ${id} is not a value of custom attribute ${attrId}.`);
      }
      const text = 'Value' in value ? V.string(value, 'Value') : null;
      issue.CustomAttributes = (issue.CustomAttributes || []).filter((a) => a.Id !== attrId);
      issue.CustomAttributes.push({ Id: attrId, PredefinedValueIds: valueIds, ...(text !== null ? { TextValue: text } : {}) });
    }
  }
  if ('ViewpointToDeleteId' in body) {
    const ids = V.integerList(body, 'ViewpointToDeleteId');
    for (const id of ids) if (!byId(issue.Viewpoints, id)) throw bad(`Viewpoint ${id} does not belong to the issue.`);
    issue.Viewpoints = issue.Viewpoints.filter((vp) => !ids.includes(vp.Id));
    if (ids.includes(issue.DefaultViewpointId)) issue.DefaultViewpointId = issue.Viewpoints.length ? issue.Viewpoints[0].Id : null;
    if (ids.length) change('Viewpoints', null, `${ids.length} deleted`);
  }
  return changes;
}

const MANDATORY = [
  ['IssueMandatoryAttributesZone', 'ProjectZoneId'],
  ['IssueMandatoryAttributesPhase', 'ProjectPhaseId'],
  ['IssueMandatoryAttributesAssignedTo', 'AssignedToUserId'],
  ['IssueMandatoryAttributesPriority', 'PriorityId'],
  ['IssueMandatoryAttributesLabel', 'DisciplineIds'],
  ['IssueMandatoryAttributesIssueGroup', 'Group'],
  ['IssueMandatoryAttributesDueDate', 'DueDate'],
  ['IssueMandatoryAttributesStatus', 'StatusId'],
  ['IssueMandatoryAttributesType', 'TypeId'],
];

function checkMandatory(project, issue) {
  const s = project.ProjectSettings || {};
  for (const [flag, field] of MANDATORY) {
    const v = issue[field];
    if (s[flag] && (v === null || v === undefined || v === '' || (Array.isArray(v) && v.length === 0))) {
      throw bad(`The project requires "${field}".`);
    }
  }
  for (const attrId of s.IssueMandatoryCustomAttributeId || []) {
    if (!(issue.CustomAttributes || []).some((a) => a.Id === attrId)) throw bad(`The project requires custom attribute ${attrId}.`);
  }
}

function touch(project, issue, userId, now) {
  issue.LastModificationAuthorId = userId;
  issue.LastModificationDate = iso(now);
  const closed = project.ProjectSettings && project.ProjectSettings.ClosedProjectIssueStatusId;
  if (issue.StatusId === closed) {
    if (!issue.ClosingDate) issue.ClosingDate = iso(now);
  } else {
    issue.ClosingDate = null;
  }
}

function createIssue(store, project, body, userId) {
  const now = Date.now();
  const s = project.ProjectSettings || {};
  if (!V.isObject(body) || !('Title' in body)) throw bad('"Title" is required.');
  const issue = {
    Id: store.nextId(),
    Number: project.Issues.reduce((max, i) => Math.max(max, i.Number || 0), 0) + 1,
    Title: null,
    Description: null,
    Group: null,
    AuthorId: userId,
    AssignedToUserId: null,
    LastModificationAuthorId: userId,
    LastModificationDate: iso(now),
    DueDate: null,
    CreationDate: iso(now),
    ClosingDate: null,
    DefaultViewpointId: null,
    DisciplineIds: [],
    ProjectPhaseId: s.DefaultProjectPhaseId ?? null,
    ProjectZoneId: s.DefaultProjectZoneId ?? null,
    PriorityId: s.DefaultProjectIssuePriorityId ?? null,
    StatusId: s.DefaultProjectIssueStatusId ?? null,
    TypeId: s.DefaultProjectIssueTypeId ?? null,
    ConfidentialityTeamIds: [],
    NotifyTeamIds: [],
    NotifyUserIds: [],
    CustomAttributes: (s.DefaultProjectCustomAttributes || []).map((d) => ({
      Id: d.CustomAttributeId, PredefinedValueIds: [d.CustomAttributeValueId],
    })),
    CreationSource: 'Api',
    Archived: false,
    Viewpoints: [],
    Comments: [],
    Attachments: [],
    History: [],
  };
  applyIssueBody(store, project, issue, body);
  checkMandatory(project, issue);
  touch(project, issue, userId, now);
  issue.History.push({ AuthorId: userId, CreationDate: iso(now), ChangeType: 'Created', Changes: [] });
  project.Issues.push(issue);
  return issue;
}

function updateIssue(store, project, issue, body, userId) {
  const now = Date.now();
  const draft = JSON.parse(JSON.stringify(issue));
  const changes = applyIssueBody(store, project, draft, body);
  checkMandatory(project, draft);
  touch(project, draft, userId, now);
  if (changes.length) draft.History.push({ AuthorId: userId, CreationDate: iso(now), ChangeType: 'Updated', Changes: changes });
  Object.assign(issue, draft);
  return issue;
}

// The multi-issue patch: {"IssueIds": [...], "Operations": [{"op":"replace","path":...,"value":...}]}
// turned into an issue body and applied to every issue, all or none.
const PATCH_PATHS = {
  '/AssignedToUserId': (v) => ({ AssignedToUserId: v }),
  '/DueDate': (v) => ({ DueDate: v }),
  '/Group': (v) => ({ Group: v }),
  '/LabelIds': (v) => ({ Disciplines: v }),
  '/PriorityId': (v) => ({ PriorityId: v }),
  '/PhaseId': (v) => ({ ProjectPhaseId: v }),
  '/StatusId': (v) => ({ StatusId: v }),
  '/TeamIds': (v) => ({ Confidentiality: { TeamIds: v } }),
  '/TypeId': (v) => ({ TypeId: v }),
  '/ZoneId': (v) => ({ ProjectZoneId: v }),
  '/CustomAttributes': (v) => {
    if (!Array.isArray(v)) throw bad('The value of /CustomAttributes must be a list.');
    const byAttr = new Map();
    for (const [i, entry] of v.entries()) {
      V.object(entry, `/CustomAttributes[${i}]`);
      const id = V.integer(entry, 'id', { nullable: false });
      const out = byAttr.get(id) || { ProjectAttributeId: id, ProjectAttributeValueIds: [] };
      if (entry.type === 'Predefined') {
        out.ProjectAttributeValueIds.push(V.integer(entry, 'Value', { nullable: false }));
      } else if (entry.type === 'text') {
        out.Value = V.string(entry, 'Value', { nullable: false });
      } else {
        throw bad(`/CustomAttributes[${i}].type must be "Predefined" or "text".`);
      }
      byAttr.set(id, out);
    }
    return { CustomAttributes: [...byAttr.values()] };
  },
};

function patchIssues(store, project, body, userId) {
  V.object(body, 'The patch');
  const ids = V.integerList(body, 'IssueIds');
  if (!ids.length) throw bad('"IssueIds" must name at least one issue.');
  if (!Array.isArray(body.Operations)) throw bad('"Operations" must be a list.');
  let issueBody = {};
  for (const [i, op] of body.Operations.entries()) {
    V.object(op, `Operations[${i}]`);
    if (op.op !== 'replace') throw bad(`Operations[${i}].op must be "replace".`);
    const make = PATCH_PATHS[op.path];
    if (!make) throw bad(`Operations[${i}].path "${op.path}" cannot be changed.`);
    if (!('value' in op)) throw bad(`Operations[${i}] has no value.`);
    issueBody = { ...issueBody, ...make(op.value) };
  }
  const issues = ids.map((id) => {
    const issue = store.issue(project, id);
    if (!issue) throw new V.ApiError(404, `Issue ${id} does not exist in the project.`);
    return issue;
  });
  const drafts = issues.map((issue) => {
    const draft = JSON.parse(JSON.stringify(issue));
    updateIssue(store, project, draft, issueBody, userId);
    return draft;
  });
  issues.forEach((issue, i) => Object.assign(issue, drafts[i]));
  return issues;
}

// ---- the issue list ---------------------------------------------------------------------

function queryInt(params, key, fallback) {
  const all = params.getAll(key);
  if (!all.length) return fallback;
  if (!/^-?\d{1,15}$/.test(all[0])) throw bad(`The query parameter "${key}" must be an integer.`);
  return Number(all[0]);
}

function queryIntList(params, key) {
  return params.getAll(key).map((v) => {
    if (!/^-?\d{1,15}$/.test(v)) throw bad(`The query parameter "${key}" must be an integer.`);
    return Number(v);
  });
}

const SORTS = {
  number: (i) => i.Number,
  title: (i) => (i.Title || '').toLowerCase(),
  creationdate: (i) => i.CreationDate,
  lastmodificationdate: (i) => i.LastModificationDate || '',
  duedate: (i) => i.DueDate || '',
};

function sortIssues(project, issues, sort) {
  const m = /^\s*([+-]?)(\w+)(?:\s+(asc|desc))?\s*$/i.exec(sort || '');
  const key = m && m[2].toLowerCase();
  const rank = {
    ...SORTS,
    priority: (i) => (byId(project.Priorities, i.PriorityId) || { Order: 1e9 }).Order,
    status: (i) => nameOf(project.Statuses, i.StatusId) || '',
    type: (i) => nameOf(project.Types, i.TypeId) || '',
  }[key];
  const descending = m ? (m[1] === '-' || (m[3] || '').toLowerCase() === 'desc') : true;
  const of = rank || SORTS.number; // an unknown sort leaves the default order: newest first
  const dir = rank ? (descending ? -1 : 1) : -1;
  return [...issues].sort((a, b) => {
    const x = of(a);
    const y = of(b);
    if (x < y) return -dir;
    if (x > y) return dir;
    return b.Number - a.Number;
  });
}

// Returns { page: [issues], pagination } for the query string of an issue-list request.
function listIssues(project, rawQuery, baseUrl) {
  const params = new URLSearchParams(rawQuery || '');
  const startRecord = queryInt(params, 'startRecord', 1);
  const returnCount = queryInt(params, 'returnCount', 25);
  if (startRecord < 1) throw bad('"startRecord" must be 1 or more.');
  if (returnCount < 1 || returnCount > 100) throw bad('"returnCount" must be between 1 and 100.');

  const single = (key) => queryInt(params, key, null);
  const lists = (key) => queryIntList(params, key);
  const date = (key) => (params.has(key) ? V.parseDate(params.get(key), `The query parameter "${key}"`) : null);
  const assignedTo = single('assignedToUserId');
  const priority = single('priorityId');
  const status = single('statusId');
  const term = params.has('filters.term') ? params.get('filters.term').toLowerCase() : '';
  const description = params.has('filters.description') ? params.get('filters.description').toLowerCase() : '';
  const filters = {
    assigned: lists('filters.assignedToUserIds'),
    authors: lists('filters.authorUserIds'),
    groups: params.getAll('filters.issueGroups'),
    priorities: lists('filters.priorityIds'),
    phases: lists('filters.projectPhaseIds'),
    confidentiality: lists('filters.confidentialityIds'),
    zones: lists('filters.projectZoneIds'),
    statuses: lists('filters.statusIds'),
    disciplines: lists('filters.disciplineIds'),
    types: lists('filters.typeIds'),
    customAttributes: lists('filters.customAttributes'),
  };
  const created = [date('filters.creationDateStart'), date('filters.creationDateEnd')];
  const due = [date('filters.dueDateStart'), date('filters.dueDateEnd')];
  const within = (text, [from, to]) => {
    if (from === null && to === null) return true;
    if (!text) return false;
    const t = Date.parse(text);
    return (from === null || t >= from) && (to === null || t <= to);
  };
  const anyOf = (wanted, value) => !wanted.length || wanted.includes(value);
  const overlaps = (wanted, values) => !wanted.length || (values || []).some((v) => wanted.includes(v));

  const live = project.Issues.filter((i) => !i.Archived);
  const matching = live.filter((i) => (assignedTo === null || i.AssignedToUserId === assignedTo)
    && (priority === null || i.PriorityId === priority)
    && (status === null || i.StatusId === status)
    && (!term || (i.Title || '').toLowerCase().includes(term) || (i.Description || '').toLowerCase().includes(term)
      || String(i.Number) === term)
    && (!description || (i.Description || '').toLowerCase().includes(description))
    && anyOf(filters.assigned, i.AssignedToUserId)
    && anyOf(filters.authors, i.AuthorId)
    && (!filters.groups.length || filters.groups.includes(i.Group))
    && anyOf(filters.priorities, i.PriorityId)
    && anyOf(filters.phases, i.ProjectPhaseId)
    && overlaps(filters.confidentiality, i.ConfidentialityTeamIds)
    && anyOf(filters.zones, i.ProjectZoneId)
    && anyOf(filters.statuses, i.StatusId)
    && overlaps(filters.disciplines, i.DisciplineIds)
    && anyOf(filters.types, i.TypeId)
    && (!filters.customAttributes.length || (i.CustomAttributes || []).some((a) => filters.customAttributes.includes(a.Id)
      || (a.PredefinedValueIds || []).some((v) => filters.customAttributes.includes(v))))
    && within(i.CreationDate, created)
    && within(i.DueDate, due));

  const sorted = sortIssues(project, matching, params.get('sort'));
  const page = sorted.slice(startRecord - 1, startRecord - 1 + returnCount);
  const link = (start) => {
    const q = new URLSearchParams(params);
    q.set('startRecord', String(start));
    q.set('returnCount', String(returnCount));
    return `${baseUrl}?${q.toString()}`;
  };
  const pagination = {
    TotalCount: matching.length,
    TotalProjectIssues: live.length,
    TotalPages: Math.ceil(matching.length / returnCount),
    PrevLink: startRecord > 1 ? link(Math.max(1, startRecord - returnCount)) : null,
    NextLink: startRecord - 1 + returnCount < matching.length ? link(startRecord + returnCount) : null,
  };
  const includes = (params.get('additionalIncludes') || '').split(',').map((s) => s.trim().toLowerCase());
  return { page, pagination, withViewpoints: includes.includes('viewpoints') };
}

module.exports = { createIssue, updateIssue, patchIssues, listIssues };
