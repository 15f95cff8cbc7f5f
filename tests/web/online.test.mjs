// A mixed room: one browser copy in headless Chromium and two native headless copies meet through
// a relay on 127.0.0.1 whose web port serves the page and takes the browser's WebSocket. All three
// land in one room and one arena and see the five fighters (three players, the master's two bots)
// under the same nicknames; the browser's pause panel closes with a tap outside its card; a
// screenshot shows the native copies' fighters from the browser; the copies that see the match
// decided name the same winner. Then a second round: the browser tab is
// dropped mid-match and the native copies see it leave the room, as a dropped UDP peer does.
//
// Usage: node online.test.mjs GAME RELAY OUT_DIR (the native game and relay executables).
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import {
  goOnline, launch, phonePage, probe, sleep, startTest, tap, tapAt, waitFor, widget,
} from './browser.mjs';
import { children, fighterReport, relayClients, run, startRelay, stopChildren } from './relay.mjs';

const [game, relayExe, outDir] = process.argv.slice(2);
const profile = startTest('online', outDir);
let browser = null;

/// The fields of a native copy's "online 0 key=value ..." line.
function onlineLine(text) {
  const line = text.split('\n').find((l) => l.startsWith('online 0 '));
  if (!line) return null;
  // A value runs to the next " key=" (a nickname may hold spaces).
  return Object.fromEntries([...line.slice(9).matchAll(/(\w+)=(.*?)(?= \w+=|$)/g)].map((m) => [m[1], m[2]]));
}

/// Taps ONLINE in the browser (the first time, GO ONLINE under the suggested name it is asked
/// for) and starts the native copies right after, so that all meet in the room the first of them
/// opens.
async function meet(page, relay, nicks, timeLimit) {
  await widget(page, 'SingleplayerButton', 60);
  await goOnline(page);
  return nicks.map((nick, i) => run(game, ['--headless', '--online-matches', '1', '--relay', `127.0.0.1:${relay.udp}`,
                                           '--nick', nick, '--seed', String(5 + i), '--online-time-limit', String(timeLimit)], nick));
}

/// Waits until the browser shows the arena with `count` fighters; returns its report.
const arena = (page, count, seconds) => waitFor(page, `${count} fighters in the browser's arena`, seconds, (n) => {
  const text = Module.splashProbe.report('fighters');
  const r = text && JSON.parse(text);
  return r && r.room && r.fighters.length === n && r.fighters.some((f) => f.mine) ? r : null;
}, count);

async function main() {
  const relay = await startRelay(relayExe);
  browser = await launch(profile);
  const page = await phonePage(browser);
  await page.goto(`http://127.0.0.1:${relay.web}/index.html`);

  // Round one: a whole match.
  const natives = await meet(page, relay, ['Ann', 'Bob'], 40);
  const seen = await arena(page, 5, 60);
  const names = seen.fighters.map((f) => f.name);
  console.log(`browser: room ${seen.room}, fighters ${names.join(', ')}`);
  for (const nick of ['Ann', 'Bob'])
    if (!names.includes(nick)) throw new Error(`the browser does not show ${nick}'s fighter: ${names}`);
  // The pause panel online is no trap: BACK TO MATCH is offered, and a tap outside the card
  // closes it (the match goes on all the while).
  const pause = await probe(page, 'PauseButton');
  if (pause && pause.interactable) {
    await tap(page, 'PauseButton');
    await widget(page, 'ResumeButton', 5); // BACK TO MATCH
    await page.screenshot({ path: join(outDir, 'online-pause.png') });
    const card = await probe(page, 'Card');
    const vp = page.viewport();
    await tapAt(page, vp.width / 2, Math.min(vp.height - 10, card.y + card.height + 60));
    await sleep(300);
    if (await probe(page, 'PausePanel')) throw new Error('a tap outside the online pause card did not close it');
    console.log('online pause panel: closed by a tap outside its card');
  } else {
    console.log('online pause panel: not checked, the browser\'s fighter was out already');
  }
  // The screenshot: taken again whenever more of the native fighters stand near the browser's own
  // (in the camera's view) than before, until both do, for at most eight seconds.
  await sleep(1500); // the camera settles on the browser's own fighter
  let best = -1;
  for (const end = Date.now() + 8000; best < 2 && Date.now() < end; await sleep(100)) {
    const r = await fighterReport(page);
    const own = r && r.room === seen.room && r.fighters.find((f) => f.mine && !f.dead);
    if (!own) break;
    const near = ['Ann', 'Bob'].filter((nick) => r.fighters.some((f) => f.name === nick && !f.dead &&
                                                                   Math.hypot(f.x - own.x, f.z - own.z) < 3.5)).length;
    if (near > best) {
      best = near;
      await page.screenshot({ path: join(outDir, 'mixed-room.png') });
    }
  }
  console.log(`screenshot with ${best} native fighters near the browser's own`);


  // The browser's view until the natives are done: the winner, if it sees one decided.
  let browserWinner = null;
  const done = Promise.all(natives.map((n) => n.ended));
  let finished = false;
  done.then(() => { finished = true; });
  while (!finished) {
    const r = await fighterReport(page);
    const w = r && r.room === seen.room && r.fighters.find((f) => f.winner);
    if (w) browserWinner = w.name;
    await sleep(100);
  }
  const codes = await done;
  const lines = natives.map((n) => onlineLine(n.text));
  natives.forEach((n, i) => {
    if (codes[i] !== 0 || !lines[i]) throw new Error(`a native copy failed (${codes[i]}): ${n.text}`);
  });
  for (const l of lines) {
    console.log(`native: room ${l.room} arena ${l.arena} players ${l.players} fighters ${l.fighters} winner ${l.winner}`);
    if (l.room !== seen.room) throw new Error(`a native copy played in room ${l.room}, the browser in ${seen.room}`);
    if (l.arena !== lines[0].arena || l.players !== '3' || l.fighters !== '5')
      throw new Error(`the native copies did not share the arena of three players and five fighters: ${JSON.stringify(lines)}`);
  }
  // The winner's owner announces the victory to the room: a native copy that owned the winner
  // says mine=1. Every copy that saw the match decided (a native copy may reach its time limit
  // first) names that same winner, the browser too.
  const announced = lines.find((l) => l.mine === '1');
  const named = lines.filter((l) => l.winner !== '-').map((l) => ({ copy: 'native', winner: l.winner }));
  if (browserWinner) named.push({ copy: 'browser', winner: browserWinner });
  if (named.some((n) => n.winner !== named[0].winner))
    throw new Error(`the copies name different winners: ${named.map((n) => `${n.copy} ${n.winner}`).join(', ')}`);
  console.log(`winner: native owner ${announced ? announced.winner : '-'}, browser ${browserWinner || '-'}`);

  // Round two: the tab drops mid-match. The relay lets its member go at once, as it lets a UDP
  // peer go once it stops answering, and the native copies play their arena to its end.
  await waitFor(page, 'the menu again', 30, () => !!Module.splashProbe.widget('SingleplayerButton'));
  const second = await meet(page, relay, ['Cid', 'Dot'], 20);
  const room = (await arena(page, 5, 60)).room;
  const before = await relayClients(relay);
  if (before.clients !== 3 || before.web !== 1) throw new Error(`the relay counts ${JSON.stringify(before)} before the drop`);
  const errors = page.errors;
  await page.close(); // the tab goes away: its socket closes without a goodbye from the game
  let after = null;
  for (const end = Date.now() + 10000; Date.now() < end; await sleep(100)) {
    after = await relayClients(relay);
    if (after.clients === 2 && after.web === 0) break;
  }
  if (after.clients !== 2 || after.web !== 0) throw new Error(`the relay counts ${JSON.stringify(after)} after the drop`);
  const left = await Promise.all(second.map((n) => n.ended));
  second.forEach((n, i) => {
    const l = onlineLine(n.text);
    if (left[i] !== 0 || !l || l.room !== room || l.too_late !== '0')
      throw new Error(`a native copy did not play on in the browser's room: ${n.text}`);
  });
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  console.log('online: passed');
}

try {
  await main();
  process.exitCode = 0;
} catch (error) {
  console.error(`online: ${error.stack || error}`);
  for (const c of children) if (c.text) console.error(`--- ${c.spawnargs.slice(-10).join(' ')}\n${c.text.slice(-2000)}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  stopChildren();
  rmSync(profile, { recursive: true, force: true });
}
