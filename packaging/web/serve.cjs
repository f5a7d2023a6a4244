// Serves the browser's game from its build folder on this machine alone (127.0.0.1), for a local
// look (`make serve-web`) and for the browser tests:
//   node serve.cjs FOLDER [PORT]      (PORT 0: any free one)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

// It compresses nothing, as the plainest host: the page's large files come packed already.
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.gz': 'application/gzip',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Resolves with the server once it listens; its address is server.address(). For the tests: the
// paths it was asked for are in server.asked, in order, the bytes of the files it sent in
// server.sent, and server.serveFolder(other) serves another build from then on.
function serve(folder, port) {
  let root = path.resolve(folder);
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    const type = TYPES[path.extname(file)];
    // Only the page's own files, and nothing outside the folder.
    if (request.method !== 'GET' || !type || path.relative(root, file).startsWith('..')) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      server.sent += body.length;
      // Asked again at every use (nothing stale), which still lets the browser keep a page in its
      // back/forward cache.
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(body);
    });
  });
  server.asked = asked;
  server.sent = 0;
  server.serveFolder = (other) => { root = path.resolve(other); };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = '8000'] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`usage: node serve.cjs FOLDER [PORT]: FOLDER must hold the built index.html (make web)`);
    process.exit(2);
  }
  serve(folder, Number(port)).then((server) => {
    console.log(`Marlo and Wren is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  }, (error) => {
    console.error(`cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
