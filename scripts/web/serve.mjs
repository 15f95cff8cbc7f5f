// A static file server for the browser build's page folder: `node serve.mjs FOLDER [--host H]
// [--port P]`. Serves FOLDER with the content types the page needs (application/wasm for the
// program, text/javascript for modules, the manifest's type), never a path outside it; a `.br` or
// `.gz` copy beside a file goes to a browser that accepts it, and every file carries an ETag so a
// revalidation of an unchanged file is a 304. Port 0 picks a free one; the address is printed as
// "serving http://HOST:PORT/".
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const root = resolve(args[0] ?? '.');
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

function fileStat(file) {
  try {
    const stat = statSync(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

const server = createServer((request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403).end();
    return;
  }
  const stat = fileStat(file);
  if (!stat) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    return;
  }
  // The smallest copy the browser takes.
  const accepts = String(request.headers['accept-encoding'] ?? '');
  let sent = file, sentStat = stat, coding = null;
  for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    const copy = new RegExp(`(^|[\\s,])${name}($|[\\s,;])`).test(accepts) ? fileStat(file + suffix) : null;
    // A copy older than its file is stale (whole seconds: some tools keep no finer times).
    if (copy && Math.floor(copy.mtimeMs / 1000) >= Math.floor(stat.mtimeMs / 1000)) {
      sent = file + suffix;
      sentStat = copy;
      coding = name;
      break;
    }
  }
  const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${coding ? `-${coding}` : ''}"`;
  const headers = {
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: etag,
    Vary: 'Accept-Encoding',
  };
  if (coding) headers['Content-Encoding'] = coding;
  if (request.headers['if-none-match'] === etag) {
    response.writeHead(304, headers).end();
    return;
  }
  headers['Content-Length'] = sentStat.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(sent).pipe(response);
});
server.listen(port, host, () => {
  const address = server.address();
  const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  console.log(`serving http://${shown}:${address.port}/`);
});
