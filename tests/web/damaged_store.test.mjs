// A damaged preference store in the browser is handled as on the desktop: with the stored file
// replaced by bytes that are not JSON while no game runs, the page starts with the defaults, the damaged file is kept aside under a name of its own when progress is next
// saved, and the progress saved after it survives a reload. Runs in headless Chromium as a
// 390x844 touch phone against a loopback server.
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { launch, phonePage, probe, sceneLoaded, serve, sleep, startTest, tap, widget } from './browser.mjs';

const profile = startTest('damaged');
const server = await serve();
const folder = '/libsdl/Splashbrawl/Splashbrawl';
let browser;
let page;

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

async function open() {
  page = await phonePage(browser);
  await page.goto(server.url);
  await sceneLoaded(page, 'Main', 60);
  await widget(page, 'SingleplayerButton', 30);
}

const files = () => page.evaluate((dir) => FS.readdir(dir).filter((f) => f !== '.' && f !== '..'), folder);
const coins = async () => Number((await probe(page, 'CoinsValue')).text);

try {
  browser = await launch(profile);
  await open();
  await tap(page, 'GiftButton'); // a first save
  await sleep(1500);
  const saved = await coins();
  check((await files()).includes('prefs.json'), 'the store is saved in the preference folder');

  await page.close(); // the game saves once more as its page goes away

  // With no game running (a page of the same origin without it), the store in IndexedDB is
  // overwritten with bytes that are not JSON.
  const bare = await phonePage(browser);
  await bare.goto(`${server.url}nav/index.mjs`);
  const replaced = await bare.evaluate((path) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/libsdl');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const files = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      const get = files.get(path);
      get.onsuccess = () => {
        if (!get.result) return resolve(false);
        const entry = get.result;
        entry.contents = new TextEncoder().encode('\u0000\u0007 not a store {{{');
        entry.timestamp = new Date();
        const put = files.put(entry, path);
        put.onsuccess = () => resolve(true);
        put.onerror = () => reject(put.error);
      };
      get.onerror = () => reject(get.error);
    };
  }), `${folder}/prefs.json`);
  check(replaced, 'the stored preference file is replaced with bytes that are not JSON');
  await bare.close();

  await open();
  check((await coins()) !== saved, `the damaged store gives the default coins (${await coins()}, was ${saved})`);
  await tap(page, 'GiftButton'); // a save after the damage
  await sleep(1500);
  const after = await coins();
  const listed = await files();
  check(listed.some((f) => f.startsWith('prefs.json.damaged.')), `the damaged store is kept aside (${listed.join(', ')})`);
  const text = await page.evaluate((dir) => FS.readFile(`${dir}/prefs.json`, { encoding: 'utf8' }), folder);
  check(JSON.parse(text) && true, 'the store written after the damage is JSON again');
  await page.close();

  await open();
  check((await coins()) === after, `the progress saved after the damage survives a reload (${after})`);
  check((await files()).some((f) => f.startsWith('prefs.json.damaged.')), 'the damaged copy is still kept');
  const unexpected = page.errors.filter((e) => !/Preference/.test(e));
  check(unexpected.length === 0, `no console errors but the store's own report${unexpected.length ? `: ${unexpected.join(' | ')}` : ''}`);
  console.log('web damaged store test passed');
} catch (error) {
  console.error(`FAILED: ${error.message}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  server.stop();
  rmSync(profile, { recursive: true, force: true });
}
