'use strict';
// The service's web pages under the web host: pages/ (the issue list, the create-issue form, the
// edit-issue dialog, the export dialog and its overview, the shared script and style) and the
// other page addresses, which for now only greet the add-on through "ACAPI" and show its version. They are test pages, not the service's own.
const path = require('node:path');
const express = require('express');

const GREETING_PAGES = {
  'multiEditIssue.html': ['Edit issues', 'The issues chosen for editing together appear here.'],
  'viewpoint.html': ['Viewpoints', 'The viewpoints of the chosen issue appear here.'],
  'createIssueView.html': ['Create issues from views', 'The views to make issues from appear here.'],
};

function greetingPage(title, note) {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>${title}</title>
<link rel="stylesheet" href="pages.css">
<script src="pages.js"></script>
</head>
<body>
<script>
pages.simple(${JSON.stringify(title)}, ${JSON.stringify(note)}).catch((e) => pages.state(\`failed: \${e}\`));
</script>
</body>
</html>
`;
}

function createPages() {
  const router = express.Router({ caseSensitive: true, strict: true });
  for (const [file, [title, note]] of Object.entries(GREETING_PAGES)) {
    const html = greetingPage(title, note);
    router.get(`/${file}`, (req, res) => res.type('html').send(html));
  }
  router.use(express.static(path.join(__dirname, '..', 'pages'), { index: false, dotfiles: 'ignore', etag: false }));
  return router;
}

module.exports = { createPages, GREETING_PAGES };
