// The page folder a browser is served (build-web/page/, staged by scripts/build-web.sh) holds the
// page and nothing else: the program, its data, the navigation module, icons, manifest and
// service worker, each with its compressed copies, and never a build file (CMakeCache.txt,
// build.ninja, compile_commands.json with the building machine's paths). The worker's list names
// exactly those files under a hash of their contents; index.html carries the sizes its loader
// counts. The page server hands a brotli or gzip copy to a browser that takes it and answers a
// revalidation of an unchanged file with 304.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { request } from 'node:http';
import { join, relative } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { SKIP, serve, webPage } from './browser.mjs';

if (!webPage || !(() => { try { return statSync(join(webPage, 'index.html')).isFile(); } catch { return false; } })()) {
  console.log(`skipped: no page folder at ${webPage} (run scripts/build-web.sh)`);
  process.exit(SKIP);
}

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

const page = ['index.html', 'index.js', 'index.wasm', 'index.data', 'nav/index.mjs', 'nav/recast-navigation.wasm.js',
  'nav/recast-navigation.wasm.wasm', 'icon-192.png', 'icon-512.png', 'favicon.png', 'manifest.webmanifest', 'sw.js'];
const all = [];
const walk = (dir) => {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path);
    else all.push(relative(webPage, path));
  }
};
walk(webPage);

const get = (port, path, headers) => new Promise((resolve, reject) => {
  const r = request({ host: '127.0.0.1', port, path, headers }, (response) => {
    const chunks = [];
    response.on('data', (c) => chunks.push(c));
    response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
  });
  r.on('error', reject);
  r.end();
});

let server = null;
try {
  const stray = all.filter((f) => !page.includes(f.replace(/\.(br|gz)$/, '')));
  check(stray.length === 0, `the folder holds the page only${stray.length ? `: ${stray.join(', ')}` : ''}`);
  const missing = page.filter((f) => !all.includes(f));
  check(missing.length === 0, `every file of the page is there${missing.length ? `: missing ${missing.join(', ')}` : ''}`);
  for (const f of all.filter((x) => /\.(br|gz)$/.test(x))) {
    const copy = readFileSync(join(webPage, f));
    const original = readFileSync(join(webPage, f.slice(0, -3)));
    const unpacked = f.endsWith('.br') ? brotliDecompressSync(copy) : gunzipSync(copy);
    if (!unpacked.equals(original) || copy.length >= original.length) throw new Error(`${f} is no smaller copy of its file`);
  }
  for (const f of ['index.js', 'index.wasm', 'index.data'])
    check(all.includes(`${f}.br`) && all.includes(`${f}.gz`), `${f} has its .br and .gz copies`);

  // The worker keeps exactly the page's files, under a name made of their contents.
  const worker = readFileSync(join(webPage, 'sw.js'), 'utf8');
  const build = JSON.parse(worker.match(/const build = (\{.*?\});/)[1]);
  check([...build.files, 'sw.js'].sort().join() === [...page].sort().join(), 'the service worker keeps every file of the page');
  const digest = createHash('sha256');
  for (const f of build.files) {
    digest.update(f);
    digest.update(createHash('sha256').update(readFileSync(join(webPage, f))).digest());
  }
  check(digest.digest('hex').slice(0, 16) === build.version, `the cache is named by the build's content (${build.version})`);
  const html = readFileSync(join(webPage, 'index.html'), 'utf8');
  const sizes = JSON.parse(html.match(/var splashFiles = (\{.*?\});/)[1]);
  check(Object.entries(sizes).every(([f, n]) => statSync(join(webPage, f)).size === n) && 'nav/index.mjs' in sizes,
        'the loader knows the size of every file it fetches, the navigation module included');

  // Served: the smallest copy the browser takes, and 304 for what it has.
  server = await serve();
  const port = Number(new URL(server.url).port);
  const br = await get(port, '/index.wasm', { 'accept-encoding': 'gzip, deflate, br' });
  check(br.status === 200 && br.headers['content-encoding'] === 'br' && br.headers['content-type'] === 'application/wasm' &&
        brotliDecompressSync(br.body).equals(readFileSync(join(webPage, 'index.wasm'))), 'a browser that takes brotli gets the .br copy');
  const gz = await get(port, '/index.js', { 'accept-encoding': 'gzip' });
  check(gz.headers['content-encoding'] === 'gzip' && gunzipSync(gz.body).equals(readFileSync(join(webPage, 'index.js'))),
        'one that takes gzip gets the .gz copy');
  const plain = await get(port, '/manifest.webmanifest', {});
  check(!plain.headers['content-encoding'] && plain.headers['content-type'] === 'application/manifest+json' &&
        JSON.parse(plain.body).name === 'Splashbrawl', 'one that takes neither gets the file itself');
  const again = await get(port, '/index.wasm', { 'accept-encoding': 'br', 'if-none-match': br.headers.etag });
  check(again.status === 304 && again.body.length === 0, 'an unchanged file is not sent again (304)');
  const outside = await get(port, '/../CMakeCache.txt', {});
  check(outside.status === 404 || outside.status === 403, `nothing outside the folder is served (${outside.status})`);
  console.log('page folder test passed');
} catch (error) {
  console.error(`FAILED: ${error.message}`);
  process.exitCode = 1;
} finally {
  if (server) server.stop();
}
