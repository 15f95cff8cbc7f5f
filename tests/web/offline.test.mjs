// The installed page with the server down: the page loads once from a local server (its service
// worker keeps the build), the server stops, and the page reloads from the worker's cache, reaches
// the main menu and plays a single-player arena with the thumb on the stick. The manifest names
// the game and its icons. Screenshots go to the folder given as the first argument; any console
// error, WebGL warning, failed or missing file fails the test.
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import {
  drag, launch, phonePage, sceneLoaded, serve, sleep, startTest, tap, waitFor, widget,
} from './browser.mjs';
import { fighterReport } from './relay.mjs';

const out = process.argv[2] || 'web-screenshots';
const profile = startTest('offline', out);
let server = await serve();
let browser;
let page;

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

try {
  browser = await launch(profile);
  page = await phonePage(browser);
  await page.goto(server.url);
  await sceneLoaded(page, 'Main', 60);
  await widget(page, 'SingleplayerButton', 30);
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  check(manifest.name === 'Splashbrawl' && manifest.icons.some((i) => i.sizes === '512x512'),
        'the manifest names the game and its icons');
  // The worker has kept every file of this build.
  const kept = await waitFor(page, 'the service worker to keep the build', 60, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || !registration.active) return null;
    const names = await caches.keys();
    const cache = names.find((n) => n.startsWith('splashbrawl-'));
    if (!cache) return null;
    const keys = await (await caches.open(cache)).keys();
    return keys.length >= 10 ? `${cache}: ${keys.length} files` : null;
  });
  console.log(`kept: ${kept}`);
  check(page.errors.length === 0, `no errors online${page.errors.length ? `: ${page.errors.join(' | ')}` : ''}`);

  // The server goes away; the page starts from the worker's cache.
  server.stop();
  server = null;
  await sleep(500);
  await page.reload();
  await sceneLoaded(page, 'Main', 60);
  await widget(page, 'SingleplayerButton', 30);
  await sleep(500);
  await page.screenshot({ path: join(out, 'offline-main.png') });
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker serves the page');

  // A single-player arena against the bots, steered for a while.
  await tap(page, 'SingleplayerButton');
  await sceneLoaded(page, 'Playground');
  await tap(page, 'PlayButton');
  await sceneLoaded(page, 'Level0', 60);
  await sleep(2000);
  const start = await fighterReport(page);
  const own = (r) => r && r.fighters.find((f) => f.mine);
  check(own(start), 'the own fighter stands in the arena');
  await drag(page, 0, -1, 1500);
  await page.screenshot({ path: join(out, 'offline-match.png') });
  // Steered off the edge, it is out (or gone from the arena): that too took the stick.
  const later = own(await fighterReport(page));
  const moved = later ? Math.hypot(later.x - own(start).x, later.z - own(start).z) : Infinity;
  check(moved > 0.5 || (later && later.dead), `the stick steers the fighter offline (${later ? moved.toFixed(2) : 'out'} m)`);
  check(page.errors.length === 0, `no errors offline${page.errors.length ? `: ${page.errors.join(' | ')}` : ''}`);
  console.log('web offline test passed');
} catch (error) {
  console.error(`FAILED: ${error.message}`);
  if (page) await page.screenshot({ path: join(out, 'failure.png') }).catch(() => {});
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  if (server) server.stop();
  rmSync(profile, { recursive: true, force: true });
}
