// A link opens a friends' room: a native headless copy makes the room under a code and leads it;
// the browser build in headless Chromium opens http://HOST:PORT/index.html?room=CODE and lands in
// that room's lobby, after the name prompt (its player has no name yet), with the code shown and both
// players on its stands. The leader starts; both play the
// match in one arena of the room, come back to the same lobby, and play a second match there.
// SHARE gives the page's address with ?room=CODE.
// Screenshots of the browser's lobby and of its end screen with REMATCH.
//
// Usage: node friends_link.test.mjs GAME RELAY OUT_DIR (the native game and relay executables).
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { launch, phonePage, probe, sleep, startTest, tap, waitFor, widget } from './browser.mjs';
import { children, run, startRelay, stopChildren } from './relay.mjs';

const [game, relayExe, outDir] = process.argv.slice(2);
const profile = startTest('friends', outDir);
const code = 'WEB42';
// A match of two players and three bots that keep their footing may take a few minutes.
const kMatchSeconds = 240;
let browser = null;

/// The "online <i> ..." lines of the native copy, as field maps.
function onlineLines(text) {
  return text.split('\n').filter((l) => /^online \d+ /.test(l)).map((line) =>
    Object.fromEntries([...line.replace(/^online \d+ /, '').matchAll(/(\w+)=(.*?)(?= \w+=|$)/g)].map((m) => [m[1], m[2]])));
}

/// The browser's arena of this room, with its own fighter: its report.
const arena = (page, seconds) => waitFor(page, 'the room\'s arena in the browser', seconds, (room) => {
  const text = Module.splashProbe.report('fighters');
  const r = text && JSON.parse(text);
  return r && r.room === room && r.fighters.length === 5 && r.fighters.some((f) => f.mine) ? r : null;
}, code);

/// The browser shows the room's lobby with both players on its stands.
async function lobby(page, seconds) {
  await widget(page, 'ShareButton', seconds);
  return waitFor(page, 'both players in the lobby', seconds, () => {
    const names = [0, 1, 2, 3, 4].map((i) => Module.splashProbe.widget(`StandName${i}`)).filter((w) => w && w.text);
    return names.length === 2 && names.some((w) => w.text === 'Ann') ? names.map((w) => w.text).join('\n') : null;
  });
}

async function main() {
  const relay = await startRelay(relayExe);
  // The native copy makes the room (none by that code exists yet) and starts each match once two are in.
  const native = run(game, ['--headless', '--online-matches', '2', '--room', code, '--room-players', '2',
                            '--relay', `127.0.0.1:${relay.udp}`, '--nick', 'Ann', '--seed', '5',
                            '--online-time-limit', String(kMatchSeconds)], 'Ann');
  await sleep(3000);
  browser = await launch(profile);
  const page = await phonePage(browser);
  await page.goto(`http://127.0.0.1:${relay.web}/index.html?room=${code}`);
  // A player with no name yet is asked for one before the lobby; one tap takes the suggestion.
  await widget(page, 'PromptGoButton', 60);
  if (await probe(page, 'ShareButton')) throw new Error('the lobby opened before the name prompt');
  await tap(page, 'PromptGoButton');
  const names = await lobby(page, 60);
  const shown = await probe(page, 'Code');
  if (!shown || shown.text !== code) throw new Error(`the lobby shows code ${shown && shown.text}, not ${code}`);
  console.log(`browser lobby: ${names.replace(/\n/g, ' | ')}`);
  await page.screenshot({ path: join(outDir, 'lobby-browser.png') });
  // SHARE gives the page's address with the room in it.
  await tap(page, 'ShareButton');
  const shared = await waitFor(page, 'the shared address', 10, () => {
    const w = Module.splashProbe.widget('Shared');
    return w && w.text ? w.text : null;
  });
  if (!shared.endsWith(`127.0.0.1:${relay.web}/?room=${code}`)) throw new Error(`SHARE gives "${shared}"`);
  console.log(`shared: ${shared}`);

  for (let round = 1; round <= 2; ++round) {
    const seen = await arena(page, 60);
    console.log(`round ${round}: browser in room ${seen.room} with ${seen.fighters.map((f) => f.name).join(', ')}`);
    if (!seen.fighters.some((f) => f.name === 'Ann')) throw new Error('the browser does not show Ann\'s fighter');
    // The end screen offers REMATCH; then the group is back in the same lobby.
    await waitFor(page, 'the count back to the lobby on the end screen', kMatchSeconds, () => {
      const c = Module.splashProbe.widget('Countdown');
      return c && c.text.startsWith('LOBBY IN') ? c.text : null;
    });
    if (round === 1) await page.screenshot({ path: join(outDir, 'rematch-browser.png') });
    console.log(`round ${round}: end screen`);
    if (round === 2) break; // the native copy leaves once its two matches are played
    await lobby(page, 30);
    const again = await probe(page, 'Code');
    if (!again || again.text !== code) throw new Error(`back in the lobby of ${again && again.text}, not ${code}`);
  }
  const status = await native.ended;
  // Alone in the room now, the browser is back in its lobby.
  await widget(page, 'ShareButton', 30).catch(async (e) => {
    await page.screenshot({ path: join(outDir, 'after-second-match.png') });
    throw e;
  });
  const lines = onlineLines(native.text);
  if (status !== 0 || lines.length !== 2) throw new Error(`the native copy failed (${status}): ${native.text}`);
  for (const l of lines)
    if (l.room !== code || l.players !== '2' || l.fighters !== '5')
      throw new Error(`a match was not the room's two players and three bots: ${JSON.stringify(lines)}`);
  if (page.errors && page.errors.length) throw new Error(`page errors: ${page.errors.join('; ')}`);
  console.log('friends link: passed');
}

try {
  await main();
  process.exitCode = 0;
} catch (error) {
  console.error(`friends link: ${error.stack || error}`);
  for (const c of children) if (c.text) console.error(`--- ${c.spawnargs.slice(-10).join(' ')}\n${c.text.slice(-2000)}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  stopChildren();
  rmSync(profile, { recursive: true, force: true });
}
