// The browser build's figures, all measured in this run:
// - web_wasm_gzip_kib: the program (.wasm and .js) gzipped, as figures of earlier runs gave it;
// - web_download_kib: every file of the page (what its service worker keeps) as the relay's web
//   port serves them to a browser that accepts brotli;
// - web_menu_ms: the time from navigation to the main menu taking input (median of three loads);
// - web_menu_slow_ms: the same on a first visit over a phone network (1.6 Mbps, 150 ms round trip,
//   the browser's own network emulation), the page served by the relay;
// - web_frame_ratio: the median frame of the arena Level0 as a match (five fighters) at 390x844 in
//   headless Chromium with SwiftShader, against the desktop's median of the same arena on Mesa
//   (--native-ms, measured by bench_web_arena in the same run), both over seconds 3 to 5 of the
//   match with the same seed;
// - web_cpu_frame_ratio: the same in a 130x282 canvas (few pixels to draw: what WebAssembly and
//   WebGL calls cost) against the desktop in a window of that size (--native-small-ms);
// - web_frame_p3_ratio: the arena's median frame at pixel ratio 3 against ratio 1, in a browser
//   paced by its display's frames as a phone's is (the render scale caps the pixels drawn at 2 and
//   lowers them while frames run past the display's pace).
// Usage: node web_bench.mjs --native-ms MS --native-small-ms MS --relay RELAY
import { request } from 'node:http';
import { gzipSync } from 'node:zlib';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SKIP, launch, missingPrerequisite, phonePage, serve, sleep, waitFor, webPage } from '../../tests/web/browser.mjs';
import { startRelay, stopChildren } from '../../tests/web/relay.mjs';

const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const nativeMs = Number(option('--native-ms'));
const nativeSmallMs = Number(option('--native-small-ms'));
const relayExe = option('--relay');
const missing = missingPrerequisite();
if (missing) {
  console.log(`web bench skipped: ${missing}`);
  process.exit(SKIP);
}

const figure = (name, value, unit, decimals) => console.log(`FIGURE ${name} ${value.toFixed(decimals)} ${unit}`);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

/// The bytes the server sends for `path` to a browser that accepts brotli and gzip.
const servedBytes = (port, path) => new Promise((resolve, reject) => {
  const r = request({ host: '127.0.0.1', port, path, headers: { 'accept-encoding': 'br, gzip' } }, (response) => {
    let bytes = 0;
    response.on('data', (c) => { bytes += c.length; });
    response.on('end', () => (response.statusCode === 200 ? resolve(bytes) : reject(new Error(`${path}: ${response.statusCode}`))));
  });
  r.on('error', reject);
  r.end();
});

/// The page's files: what its service worker keeps, and the worker itself.
function pageFiles() {
  const worker = readFileSync(join(webPage, 'sw.js'), 'utf8');
  const build = JSON.parse(worker.match(/const build = (\{.*?\});/)[1]);
  return [...build.files, 'sw.js'];
}

/// Time from navigation to the main menu taking input, in ms.
async function menuTime(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  return waitFor(page, 'the main menu', 120, () => {
    const w = window.Module && Module.splashProbe && Module.splashProbe.widget('SingleplayerButton');
    return w && w.interactable ? performance.now() : null;
  });
}

/// Median frame (ms) of the arena as a match in a page of width x height CSS pixels at `ratio`,
/// over `spanS` seconds after `warmS` seconds of the match (seeded with `seed` if given).
// WebGL only queues commands for the GPU process, so each frame ends with one blocking read of
// GL state, which waits until the frame is drawn (as the desktop's swap waits for Mesa); a frame
// is the time from the start of one main-loop pass to the start of the next. Against the desktop
// (bench_web_arena) the seed and the span are the ones it takes, seconds 3 to 5, while the five
// fighters are all on the island; at pixel ratio 3 against 1 the render scale adapts to long
// frames in the first seconds, so those time 5 s after 7 s.
async function arenaFrames(browser, url, width, height, ratio, warmS, spanS, seed = null) {
  const page = await phonePage(browser, width, height, ratio);
  try {
    await page.bringToFront(); // only the tab in front gets animation frames
    await page.goto(`${url}?scene=Level0${seed === null ? '' : `&seed=${seed}`}`);
    await waitFor(page, 'the arena', 60, () => window.Module && Module.splashProbe && Module.splashProbe.scene('Level0'));
    // The last second of the warm-up lets the frames queued before the hooks drain.
    await sleep(warmS * 1000 - 1000);
    const measure = () => page.evaluate((spanMs) => new Promise((resolve) => {
      const gl = Module.canvas.getContext('webgl2');
      const gaps = [];
      let last = 0;
      Module.preMainLoop = () => {
        const now = performance.now();
        if (last) gaps.push(now - last);
        last = now;
      };
      Module.postMainLoop = () => gl.getParameter(gl.BLEND_SRC_RGB);
      setTimeout(() => gaps.splice(0), 1000);
      setTimeout(() => {
        Module.preMainLoop = Module.postMainLoop = null;
        resolve(gaps);
      }, 1000 + spanMs);
    }), spanS * 1000);
    let frames = await measure();
    // On a busy machine a tab may get few frames for a while: once more before giving up.
    if (frames.length < 30) frames = await measure();
    if (frames.length < 30) {
      const state = await page.evaluate(() => document.visibilityState);
      throw new Error(`only ${frames.length} frames in ${spanS} s (page ${state})`);
    }
    const canvas = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
    const ms = median(frames);
    console.log(`browser (SwiftShader), Level0 match at ${width}x${height} ratio ${ratio} (canvas ${canvas}): ` +
                `median ${ms.toFixed(2)} ms over ${frames.length} frames`);
    if (page.errors.length) throw new Error(`console errors: ${page.errors.join(' | ')}`);
    return ms;
  } finally {
    await page.close();
  }
}

const gzipKib = ['index.wasm', 'index.js']
  .map((f) => gzipSync(readFileSync(join(webPage, f)), { level: 9 }).length)
  .reduce((a, b) => a + b, 0) / 1024;

const server = await serve();
const profiles = [];
const profile = () => {
  const p = mkdtempSync(join(tmpdir(), 'splash-web-bench-'));
  profiles.push(p);
  return p;
};
let browser = null;
try {
  // The download, and a first visit over a phone network, both from the relay's web port.
  let downloadKib = null;
  let slowMs = null;
  if (relayExe) {
    const relay = await startRelay(relayExe);
    const sizes = await Promise.all(pageFiles().map((f) => servedBytes(relay.web, `/${f}`)));
    downloadKib = sizes.reduce((a, b) => a + b, 0) / 1024;
    console.log(`the page as the relay serves it with brotli: ${pageFiles().length} files, ${downloadKib.toFixed(0)} KiB`);
    const slow = await launch(profile());
    try {
      const page = await phonePage(slow);
      const cdp = await page.target().createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (1.6e6 / 8),
      });
      slowMs = await menuTime(page, `http://127.0.0.1:${relay.web}/`);
      console.log(`main menu at 1.6 Mbps / 150 ms on a first visit: ${slowMs.toFixed(0)} ms`);
    } finally {
      await slow.close();
      stopChildren();
    }
  }

  browser = await launch(profile(), ['--disable-frame-rate-limit', '--disable-gpu-vsync']);
  // Menu: median of three loads (the later ones from the browser's and the worker's caches, as a
  // return visit).
  const menus = [];
  for (let i = 0; i < 3; ++i) {
    const page = await phonePage(browser);
    menus.push(await menuTime(page, server.url));
    await page.close();
  }
  console.log(`main menu taking input: ${menus.map((m) => m.toFixed(0)).join(', ')} ms after navigation`);

  // Seeded and timed as bench_web_arena is.
  const webMs = await arenaFrames(browser, server.url, 390, 844, 1, 3, 2, 6);
  const smallMs = await arenaFrames(browser, server.url, 130, 282, 1, 3, 2, 6);
  await browser.close();
  browser = await launch(profile());
  const paced1Ms = await arenaFrames(browser, server.url, 390, 844, 1, 7, 5);
  const paced3Ms = await arenaFrames(browser, server.url, 390, 844, 3, 7, 5);

  figure('web_wasm_gzip_kib', gzipKib, 'KiB', 0);
  if (downloadKib !== null) figure('web_download_kib', downloadKib, 'KiB', 0);
  figure('web_menu_ms', median(menus), 'ms', 0);
  if (slowMs !== null) figure('web_menu_slow_ms', slowMs, 'ms', 0);
  if (nativeMs > 0) {
    console.log(`desktop median ${nativeMs.toFixed(2)} ms at 390x844`);
    figure('web_frame_ratio', webMs / nativeMs, 'x', 2);
  }
  if (nativeSmallMs > 0) {
    console.log(`desktop median ${nativeSmallMs.toFixed(2)} ms at 130x282`);
    figure('web_cpu_frame_ratio', smallMs / nativeSmallMs, 'x', 2);
  }
  figure('web_frame_p3_ratio', paced3Ms / paced1Ms, 'x', 2);
} finally {
  if (browser) await browser.close();
  server.stop();
  for (const p of profiles) rmSync(p, { recursive: true, force: true });
}
