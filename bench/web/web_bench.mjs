// The browser build's figures: the gzip size of the program (.wasm plus .js); the time from
// navigation to the main menu taking input; and the median frame of the arena Level0 as a match
// (five fighters) at 390x844 in headless Chromium with SwiftShader, against the desktop's median
// of the same arena on Mesa (--native-ms, measured by bench_web_arena in the same run).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { SKIP, launch, missingPrerequisite, phonePage, serve, sleep, waitFor, webBuild } from '../../tests/web/browser.mjs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';

const args = process.argv.slice(2);
const nativeMs = Number(args[args.indexOf('--native-ms') + 1]);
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

const gzipKib = ['index.wasm', 'index.js']
  .map((f) => gzipSync(readFileSync(join(webBuild, f)), { level: 9 }).length)
  .reduce((a, b) => a + b, 0) / 1024;
const navBytes = gzipSync(readFileSync(join(webBuild, 'nav', 'recast-navigation.wasm.wasm')), { level: 9 }).length +
  gzipSync(readFileSync(join(webBuild, 'nav', 'recast-navigation.wasm.js')), { level: 9 }).length +
  gzipSync(readFileSync(join(webBuild, 'nav', 'index.mjs')), { level: 9 }).length;
console.log(`program: ${gzipKib.toFixed(0)} KiB gzipped (.wasm + .js); navigation module ${(navBytes / 1024).toFixed(0)} KiB`);

const server = await serve();
const profile = mkdtempSync(join(tmpdir(), 'splash-web-bench-'));
const browser = await launch(profile, ['--disable-frame-rate-limit', '--disable-gpu-vsync']);
try {
  // Menu: median of three cold loads (the second and third with a warm HTTP cache, as a return visit).
  const menus = [];
  for (let i = 0; i < 3; ++i) {
    const page = await phonePage(browser);
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    const ms = await waitFor(page, 'the main menu', 60, () => {
      const w = window.Module && Module.splashProbe && Module.splashProbe.widget('SingleplayerButton');
      return w && w.interactable ? performance.now() : null;
    });
    menus.push(ms);
    await page.close();
  }
  console.log(`main menu taking input: ${menus.map((m) => m.toFixed(0)).join(', ')} ms after navigation`);

  // Frames: the arena as a match, two seconds of warm-up, a second to settle, then 5 s of
  // frames. WebGL only queues commands for the GPU process, so each frame ends with one blocking
  // read of GL state, which waits until the frame is drawn (as the desktop's swap waits for
  // Mesa); a frame is the time from the start of one main-loop pass to the start of the next. A
  // pixel ratio of 1, so that the page draws the desktop window's 390x844 pixels.
  const page = await phonePage(browser, 390, 844, 1);
  await page.bringToFront(); // only the tab in front gets animation frames
  await page.goto(`${server.url}?scene=Level0`);
  await waitFor(page, 'the arena', 60, () => window.Module && Module.splashProbe && Module.splashProbe.scene('Level0'));
  await sleep(2000);
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const gl = Module.canvas.getContext('webgl2');
    const gaps = [];
    let last = 0;
    Module.preMainLoop = () => {
      const now = performance.now();
      if (last) gaps.push(now - last);
      last = now;
    };
    Module.postMainLoop = () => gl.getParameter(gl.BLEND_SRC_RGB);
    // The first second lets the frames queued before the hooks drain.
    setTimeout(() => gaps.splice(0), 1000);
    setTimeout(() => {
      Module.preMainLoop = Module.postMainLoop = null;
      resolve(gaps);
    }, 6000);
  }));
  if (frames.length < 30) throw new Error(`only ${frames.length} frames in 5 s`);
  const webMs = median(frames);
  console.log(`browser (SwiftShader), Level0 match at 390x844: median ${webMs.toFixed(2)} ms over ${frames.length} frames`);
  if (page.errors.length) throw new Error(`console errors: ${page.errors.join(' | ')}`);

  figure('web_wasm_gzip_kib', gzipKib, 'KiB', 0);
  figure('web_menu_ms', median(menus), 'ms', 0);
  if (nativeMs > 0) {
    console.log(`desktop median ${nativeMs.toFixed(2)} ms`);
    figure('web_frame_ratio', webMs / nativeMs, 'x', 2);
  }
} finally {
  await browser.close();
  server.stop();
  rmSync(profile, { recursive: true, force: true });
}
