// Shared set-up of the browser tests and benchmarks: the page (the page folder of the web build)
// served on a free loopback port, headless Chromium (SwiftShader's WebGL) as a 390x844 phone with touch at a pixel
// ratio of 2, driven by puppeteer-core from the web cache, and helpers that read the game's state
// through the page probe (Module.splashProbe) and touch the screen as a thumb does.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdirSync, mkdtempSync } from 'node:fs';
import { homedir, tmpdir } from 'node:os';
import { join } from 'node:path';

export const webBuild = process.env.SPLASH_WEB_BUILD;
/// The folder a browser is served: the page alone, staged by scripts/build-web.sh.
export const webPage = webBuild ? join(webBuild, 'page') : undefined;
export const webCache = process.env.SPLASH_WEB_CACHE || join(homedir(), '.cache', 'splashbrawl-web');
export const chromiumPath = process.env.SPLASH_CHROMIUM || '/usr/bin/chromium';
const serveScript = new URL('../../scripts/web/serve.mjs', import.meta.url).pathname;

/// Exit status ctest reads as "skipped".
export const SKIP = 77;

/// Why these tests cannot run here (no web build, no browser, no driver), or null.
export function missingPrerequisite() {
  if (!webPage || !existsSync(join(webPage, 'index.html')))
    return `no web build at ${webBuild} (run scripts/build-web.sh)`;
  if (!existsSync(chromiumPath)) return `no browser at ${chromiumPath}`;
  if (!existsSync(join(webCache, 'node', 'node_modules', 'puppeteer-core')))
    return `no puppeteer-core under ${webCache}/node (run scripts/build-web.sh)`;
  return null;
}

/// A browser test's start: exits with SKIP when the web build, the browser or puppeteer-core is
/// missing; else makes `outDir` (when given) and returns a fresh browser profile folder.
export function startTest(name, outDir) {
  const missing = missingPrerequisite();
  if (missing) {
    console.log(`skipped: ${missing}`);
    process.exit(SKIP);
  }
  if (outDir) mkdirSync(outDir, { recursive: true });
  return mkdtempSync(join(tmpdir(), `splash-web-${name}-`));
}

/// Serves `folder` (the page) on 127.0.0.1 and a free port (or `port`); resolves to {url, stop()}.
export function serve(folder = webPage, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serveScript, folder, '--host', '127.0.0.1', '--port', String(port)],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    child.on('error', reject);
    // Cleared once the server is up, so the timer does not keep the test alive at its end.
    const timer = setTimeout(() => reject(new Error('the page server did not start')), 10000);
    child.stdout.on('data', (chunk) => {
      const m = String(chunk).match(/serving (http:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ url: m[1], stop: () => child.kill() });
      }
    });
  });
}

const puppeteer = () => createRequire(join(webCache, 'node', 'package.json'))('puppeteer-core');

/// Starts the browser. Its profile folder (IndexedDB included) is `profile`, so a second launch
/// with the same folder is the same browser after a restart. Only loopback is reachable.
export async function launch(profile, extraArgs = []) {
  return puppeteer().launch({
    executablePath: chromiumPath,
    headless: 'new',
    userDataDir: profile,
    args: [
      '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required', '--mute-audio',
      '--no-first-run', '--no-default-browser-check', '--disable-sync', '--disable-background-networking',
      '--disable-component-update', '--disable-domain-reliability', '--metrics-recording-only',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      ...extraArgs,
    ],
  });
}

/// A phone-sized page that records every console error, WebGL warning, uncaught exception and
/// failed or missing file. (The game's own log lines below errors arrive as console warnings.)
export async function phonePage(browser, width = 390, height = 844, pixelRatio = 2) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: pixelRatio, isMobile: true, hasTouch: true });
  page.errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || (m.type() === 'warning' && /WebGL|GL_[A-Z_]+/.test(m.text()))) page.errors.push(m.text());
    if (process.env.SPLASH_WEB_VERBOSE) console.log(`  page ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.errors.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => page.errors.push(`request failed: ${r.url()}`));
  page.on('response', (r) => {
    if (r.status() >= 400) page.errors.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  return page;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Polls `fn` in the page until it returns something truthy; fails after `seconds`.
export async function waitFor(page, what, seconds, fn, ...args) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(fn, ...args).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await sleep(100);
  }
}

export const sceneLoaded = (page, name, seconds = 30) =>
  waitFor(page, `scene ${name}`, seconds, (n) => !!(window.Module && Module.splashProbe && Module.splashProbe.scene(n)), name);

/// The named widget once it takes input.
export const widget = (page, name, seconds = 15) =>
  waitFor(page, `widget ${name}`, seconds, (n) => {
    const w = window.Module && Module.splashProbe && Module.splashProbe.widget(n);
    return w && w.interactable ? w : null;
  }, name);

export const probe = (page, name) =>
  page.evaluate((n) => (window.Module && Module.splashProbe ? Module.splashProbe.widget(n) : null), name);

/// One of the named objects is active: its name.
export const anyShown = (page, names, seconds) =>
  waitFor(page, names.join(' or '), seconds, (list) => list.find((n) => Module.splashProbe.widget(n)) || null, names);

/// A finger taps the screen at (x, y) CSS pixels.
export async function tapAt(page, x, y) {
  await page.touchscreen.tap(x, y);
  await sleep(150);
}

/// A finger taps the named widget, then the text goes in as a phone's soft keyboard sends it (into
/// the page's focused text input, with no key events). Resolves to the page's focused element's id.
export async function typeInto(page, name, text) {
  await tap(page, name);
  await sleep(200);
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  if (text) await page.keyboard.sendCharacter(text);
  await sleep(300);
  return focused;
}

/// A finger taps the centre of the named widget.
export async function tap(page, name, seconds = 15) {
  const w = await widget(page, name, seconds);
  await page.touchscreen.tap(w.x + w.width / 2, w.y + w.height / 2);
  await sleep(150);
}

/// Taps ONLINE on the main menu; a player without a name is asked for one first, and takes the
/// suggested one (GO ONLINE).
export async function goOnline(page) {
  await tap(page, 'MultiplayerButton');
  await sleep(300);
  if (await probe(page, 'PromptGoButton')) await tap(page, 'PromptGoButton');
}

/// The thumb drags the joystick from the lower middle of the screen toward (dx, dy) for `ms`;
/// `during` (if given) runs while the thumb holds it.
export async function drag(page, dx, dy, ms, during = null) {
  const vp = page.viewport();
  const x = vp.width * 0.5, y = vp.height * 0.8, reach = 0.2 * Math.min(vp.width, vp.height);
  await page.touchscreen.touchStart(x, y);
  const steps = 5;
  for (let i = 1; i <= steps; ++i) await page.touchscreen.touchMove(x + (dx * reach * i) / steps, y + (dy * reach * i) / steps);
  const started = Date.now();
  if (during) await during();
  await sleep(Math.max(0, ms - (Date.now() - started)));
  await page.touchscreen.touchEnd();
}
