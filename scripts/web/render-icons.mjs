// Renders the web app's icons from the game itself: the browser build opens its "AppIcon" scene
// (a fighter close up) in headless Chromium, and each square size is a screenshot of it.
//   node render-icons.mjs BUILD OUT_DIR
// writes icon-512.png, icon-192.png and favicon.png (64 px) into OUT_DIR.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, phonePage, serve, sleep, waitFor } from '../../tests/web/browser.mjs';

const [build, outDir] = process.argv.slice(2);
if (!build || !outDir) {
  console.error('usage: render-icons.mjs BUILD OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const server = await serve(build);
const profile = mkdtempSync(join(tmpdir(), 'splash-icons-'));
const browser = await launch(profile);
try {
  const page = await phonePage(browser, 512, 512, 1);
  await page.goto(`${server.url}index.html?scene=AppIcon`);
  await waitFor(page, 'the icon scene', 90, () => !!(window.Module && Module.splashProbe && Module.splashProbe.scene('AppIcon')));
  for (const [size, name] of [[512, 'icon-512.png'], [192, 'icon-192.png'], [64, 'favicon.png']]) {
    await page.setViewport({ width: size, height: size, deviceScaleFactor: 1 });
    await sleep(1200); // the resize reaches the program and a few frames are drawn
    await page.screenshot({ path: join(outDir, name) });
  }
  // The build folder has no manifest or icons yet (that is what this makes): those misses are expected.
  for (const e of page.errors.filter((x) => !/404/.test(x))) console.warn(`render-icons: ${e}`);
  console.log(`render-icons: ${outDir}`);
} finally {
  await browser.close();
  server.stop();
  rmSync(profile, { recursive: true, force: true });
}
