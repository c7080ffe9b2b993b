'use strict';
// The fake service's data: hubs, projects with their catalogues, users, issues with viewpoints,
// comments, attachments and history, models, sheets and the image and file bytes behind the
// addresses handed out. Kept in memory in a storage form that refers to users and catalogue
// entries by id; the render* functions turn it into the JSON records the service answers with.
const fs = require('node:fs');
const crypto = require('node:crypto');
const { makePng } = require('./png');

function iso(time) {
  return new Date(time).toISOString().replace(/\.\d{3}Z$/, 'Z');
}

function clone(value) {
  return JSON.parse(JSON.stringify(value));
}

class Store {
  constructor({ seedPath, publicUrl }) {
    this.seedPath = seedPath;
    this.publicUrl = publicUrl.replace(/\/+$/, '');
    this.reset();
  }

  // Back to the seed file's content; uploads and created records are dropped.
  reset() {
    const seed = JSON.parse(fs.readFileSync(this.seedPath, 'utf8'));
    this.users = seed.users || [];
    this.hubs = seed.hubs || [];
    this.images = new Map();
    for (const [id, img] of Object.entries(seed.images || {})) {
      const bytes = makePng(img.Color);
      this.images.set(id, { Name: img.Name, Date: img.Date, ContentType: 'image/png', bytes });
    }
    this.files = new Map(); // attachment id -> { name, contentType, bytes }
    this.uploads = [];
    let maxId = 100000;
    const visit = (value) => {
      if (Array.isArray(value)) value.forEach(visit);
      else if (value && typeof value === 'object') {
        if (Number.isSafeInteger(value.Id) && value.Id > maxId) maxId = value.Id;
        Object.values(value).forEach(visit);
      }
    };
    visit(this.hubs);
    this.nextIdValue = maxId + 1;
    for (const hub of this.hubs) {
      for (const project of hub.Projects) {
        project.Sheets = project.Sheets || [];
        project.Models = project.Models || [];
        for (const issue of project.Issues) {
          for (const attachment of issue.Attachments || []) {
            this.files.set(attachment.Id, {
              name: attachment.Name,
              contentType: attachment.ContentType || 'application/octet-stream',
              bytes: Buffer.from(attachment.Text || '', 'utf8'),
            });
            delete attachment.Text;
          }
        }
      }
    }
  }

  nextId() {
    const id = this.nextIdValue;
    this.nextIdValue += 1;
    return id;
  }

  // ---- users ---------------------------------------------------------------------------

  // The user a signed-in account stands for: a seed user whose UserName or Email equals the
  // login (ignoring case), otherwise a new user that belongs to no hub.
  userForLogin(login) {
    const wanted = String(login || '').toLowerCase();
    let user = this.users.find((u) => u.UserName.toLowerCase() === wanted || (u.Email || '').toLowerCase() === wanted);
    if (!user && wanted) {
      user = { Id: this.nextId(), UserName: wanted, Email: `${wanted}@example.invalid`, FirstName: wanted, LastName: '' };
      this.users.push(user);
    }
    return user;
  }

  userById(id) {
    return this.users.find((u) => u.Id === id);
  }

  // ---- lookups -------------------------------------------------------------------------

  hub(hubId) {
    return this.hubs.find((h) => h.Id === hubId);
  }

  member(hub, userId) {
    return hub.Members.find((m) => m.UserId === userId);
  }

  visibleHubs(userId) {
    return this.hubs.filter((h) => this.member(h, userId));
  }

  visibleProjects(hub, userId) {
    const m = this.member(hub, userId);
    if (!m) return [];
    return hub.Projects.filter((p) => m.Role === 'Administrator' || p.UserIds.includes(userId));
  }

  project(hub, projectId) {
    return hub.Projects.find((p) => p.Id === projectId);
  }

  issue(project, issueId) {
    return project.Issues.find((i) => i.Id === issueId && !i.Archived);
  }

  // ---- images and files ----------------------------------------------------------------

  addImage(name, contentType, bytes) {
    const id = crypto.randomUUID();
    this.images.set(id, { Name: name, Date: iso(Date.now()), ContentType: contentType, bytes });
    return id;
  }

  imageUrl(id, thumbnail) {
    const img = this.images.get(id);
    const name = thumbnail ? 'thumbnail.png' : encodeURIComponent(img ? img.Name : 'image.png');
    return `${this.publicUrl}/files/images/${id}/${name}`;
  }

  attachmentUrl(attachment) {
    return `${this.publicUrl}/files/attachments/${attachment.Id}/${encodeURIComponent(attachment.Name)}`;
  }

  // ---- rendering into the service's records ---------------------------------------------

  renderUser(userId) {
    const u = this.userById(userId);
    if (!u) return null;
    return {
      Id: u.Id,
      UserName: u.UserName,
      Email: u.Email,
      FirstName: u.FirstName,
      LastName: u.LastName,
      AvatarUrl: `${this.publicUrl}/files/avatars/${u.Id}.png`,
    };
  }

  renderImage(imageId) {
    const img = this.images.get(imageId);
    if (!img) return null;
    const expiry = iso(Date.now() + 3600 * 1000);
    return {
      ThumbnailUrl: this.imageUrl(imageId, true),
      ThumbnailUrlExpiration: expiry,
      Id: imageId,
      Name: img.Name,
      Size: img.bytes.length,
      Date: img.Date,
      Url: this.imageUrl(imageId, false),
      UrlExpiration: expiry,
    };
  }

  renderHub(hub) {
    return {
      Id: hub.Id,
      Name: hub.Name,
      CreationDate: hub.CreationDate,
      Author: this.renderUser(hub.AuthorId),
      Image: this.renderImage(hub.ImageId),
    };
  }

  renderHubUser(member) {
    return {
      User: this.renderUser(member.UserId),
      Role: member.Role,
      LastWebLogin: member.LastWebLogin,
      LastAddinLogin: member.LastAddinLogin,
      LastHubProjectActivity: member.LastHubProjectActivity,
      IsActivated: member.IsActivated,
    };
  }

  renderShortProject(project) {
    return {
      Id: project.Id,
      Name: project.Name,
      CreationDate: project.CreationDate,
      Author: this.renderUser(project.AuthorId),
      Image: this.renderImage(project.ImageId),
    };
  }

  renderProject(project) {
    return {
      ...this.renderShortProject(project),
      TotalIssues: project.Issues.filter((i) => !i.Archived).length,
      ProjectSettings: project.ProjectSettings,
      IssuesGroups: project.IssuesGroups,
      Disciplines: project.Disciplines,
      Priorities: project.Priorities,
      Statuses: project.Statuses,
      Types: project.Types,
      Phases: project.Phases,
      Zones: project.Zones,
      Users: project.UserIds.map((id) => this.renderUser(id)).filter(Boolean),
      Teams: project.Teams,
      ProjectCustomAttributes: project.ProjectCustomAttributes,
      ProjectSystemAttributeNames: project.ProjectSystemAttributeNames,
    };
  }

  renderComment(comment) {
    return {
      Id: comment.Id,
      Author: this.renderUser(comment.AuthorId),
      CreationDate: comment.CreationDate,
      Comment: comment.Comment,
      UniqueId: comment.UniqueId,
    };
  }

  static summary(viewState) {
    if (!viewState) return null;
    const s = { ClipMode: viewState.ClipMode ?? null };
    if (viewState.ClippingPlanes) s.ClippingPlanes = viewState.ClippingPlanes;
    if (viewState.SectionBox) s.SectionBox = viewState.SectionBox;
    s.HasHiddenElements = (viewState.HiddenElements || []).length > 0;
    s.HasSelectedElements = (viewState.SelectedElements || []).length > 0;
    return s;
  }

  // full: with the view state's component lists (a single viewpoint); otherwise the summary
  // alone, as issue lists give them.
  renderViewpoint(issue, vp, full) {
    const out = {
      Id: vp.Id,
      IssueId: issue.Id,
      ViewType: vp.ViewType ?? null,
      Image: vp.ImageId ? this.renderImage(vp.ImageId) : null,
      PerspectiveCamera: vp.PerspectiveCamera ?? null,
      OrthogonalCamera: vp.OrthogonalCamera ?? null,
      Pinpoint: vp.Pinpoint ?? null,
      Source: vp.Source ?? null,
      ViewName: vp.ViewName ?? null,
      ModelName: vp.ModelName ?? null,
      Comments: (vp.Comments || []).map((c) => this.renderComment(c)),
      ViewUniqueId: vp.ViewUniqueId ?? null,
      WasCreatedFromSheetInstance: vp.WasCreatedFromSheetInstance ?? false,
      ViewStateSummary: Store.summary(vp.ViewState),
    };
    if (full) out.ViewState = vp.ViewState ?? null;
    return out;
  }

  static byId(list, id) {
    return (list || []).find((e) => e.Id === id) || null;
  }

  renderIssue(project, issue, { viewpoints = true } = {}) {
    const team = (id) => ({ Team: Store.byId(project.Teams, id) });
    return {
      Id: issue.Id,
      ProjectId: project.Id,
      Title: issue.Title,
      Number: issue.Number,
      Description: issue.Description ?? null,
      Group: issue.Group ?? null,
      Author: this.renderUser(issue.AuthorId),
      AssignedTo: issue.AssignedToUserId == null ? null : this.renderUser(issue.AssignedToUserId),
      LastModificationAuthor: this.renderUser(issue.LastModificationAuthorId),
      LastModificationDate: issue.LastModificationDate ?? null,
      DueDate: issue.DueDate ?? null,
      CreationDate: issue.CreationDate,
      ClosingDate: issue.ClosingDate ?? null,
      DefaultViewpointId: issue.DefaultViewpointId ?? null,
      Disciplines: (issue.DisciplineIds || []).map((id) => Store.byId(project.Disciplines, id)).filter(Boolean),
      ProjectPhase: Store.byId(project.Phases, issue.ProjectPhaseId),
      ProjectZone: Store.byId(project.Zones, issue.ProjectZoneId),
      Priority: Store.byId(project.Priorities, issue.PriorityId),
      Status: Store.byId(project.Statuses, issue.StatusId),
      Type: Store.byId(project.Types, issue.TypeId),
      Confidentiality: { Teams: (issue.ConfidentialityTeamIds || []).map(team) },
      NotifyList: {
        TeamsToNotify: (issue.NotifyTeamIds || []).map(team),
        UsersToNotify: (issue.NotifyUserIds || []).map((id) => this.renderUser(id)).filter(Boolean),
      },
      CustomAttributes: (issue.CustomAttributes || []).map((value) => {
        const attr = Store.byId(project.ProjectCustomAttributes, value.Id) || { Id: value.Id, Name: null, ProjectCustomAttributeValues: [] };
        return {
          Id: attr.Id,
          Name: attr.Name,
          IsMandatory: (project.ProjectSettings.IssueMandatoryCustomAttributeId || []).includes(attr.Id),
          PredefinedValues: (value.PredefinedValueIds || []).map((id) => Store.byId(attr.ProjectCustomAttributeValues, id)).filter(Boolean),
          TextValue: value.TextValue ?? null,
        };
      }),
      CreationSource: issue.CreationSource ?? null,
      Viewpoints: viewpoints ? issue.Viewpoints.map((vp) => this.renderViewpoint(issue, vp, false)) : [],
    };
  }

  renderAttachment(attachment) {
    return {
      Id: attachment.Id,
      Name: attachment.Name,
      Date: attachment.Date,
      Url: this.attachmentUrl(attachment),
      UrlExpirationDate: Math.floor(Date.now() / 1000) + 3600,
    };
  }

  renderChangeSet(changeSet) {
    return {
      Author: this.renderUser(changeSet.AuthorId),
      CreationDate: changeSet.CreationDate,
      ChangeType: changeSet.ChangeType,
      Changes: changeSet.Changes,
    };
  }

  renderModel(project, model) {
    return {
      LastModificationDate: model.LastModificationDate,
      CurrentRevisionNumber: model.CurrentRevisionNumber,
      Disciplines: (model.DisciplineIds || []).map((id) => Store.byId(project.Disciplines, id)).filter(Boolean),
      Id: model.Id,
      Name: model.Name,
      Folder: model.Folder ?? null,
    };
  }

  // The storage form, for tests that check what a request changed.
  dump() {
    return clone({ users: this.users, hubs: this.hubs });
  }
}

module.exports = { Store, iso };
