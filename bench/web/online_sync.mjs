// The browser copy's view of the others online: a relay on loopback with its web port serving the
// web build, the browser copy in headless Chromium and two native clients (bench_online --client,
// which trace where each fighter is on their screens on the relay's shared clock) meet in one
// arena. The browser's report of the fighters is read every 50 ms. As online_sync_error_cm is in
// bench/online: the mean distance between a remote copy as shown and where its owner had it
// 0.15 s earlier (the interpolation delay), here for the browser's sightings
// (web_online_sync_error_cm) and, as the baseline of the same run, the native clients'.
//
// Usage: node online_sync.mjs RELAY BENCH_ONLINE
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SKIP, goOnline, launch, missingPrerequisite, phonePage, sleep, widget } from '../../tests/web/browser.mjs';
import { fighterReport, run, startRelay, stopChildren } from '../../tests/web/relay.mjs';

const kInterpolationDelay = 0.15; // seconds, as the remote copies are shown
const kOwnerGap = 0.1;            // seconds: an owner sample older than this is no match
const kWindow = 15;               // seconds each native client measures

const [relayExe, clientExe] = process.argv.slice(2);
const missing = missingPrerequisite();
if (missing) {
  console.log(`web online bench skipped: ${missing}`);
  process.exit(SKIP);
}
const figure = (name, value, unit, decimals) => console.log(`FIGURE ${name} ${value.toFixed(decimals)} ${unit}`);

/// Sightings {view, mine, t, x, y, z} of the fighters a native client's trace shows alive.
function readTrace(path) {
  return readFileSync(path, 'utf8').split('\n').filter((l) => l.startsWith('pos ')).map((l) => {
    const [, view, mine, alive, t, x, y, z] = l.split(' ');
    return { view: Number(view), mine: mine === '1', alive: alive === '1', t: Number(t), x: Number(x), y: Number(y), z: Number(z) };
  }).filter((s) => s.alive);
}

/// Mean distance (m) and count of the remote sightings against their owners' sightings.
function syncError(remote, owned) {
  const byView = new Map();
  for (const s of owned) (byView.get(s.view) || byView.set(s.view, []).get(s.view)).push(s);
  for (const list of byView.values()) list.sort((a, b) => a.t - b.t);
  let sum = 0, count = 0;
  for (const s of remote) {
    const list = byView.get(s.view);
    if (!list) continue;
    const then = s.t - kInterpolationDelay;
    let lo = 0, hi = list.length; // the first owner sighting after `then`
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (list[mid].t <= then) lo = mid + 1; else hi = mid;
    }
    if (lo === 0) continue;
    const o = list[lo - 1];
    if (then - o.t > kOwnerGap) continue;
    sum += Math.hypot(s.x - o.x, s.y - o.y, s.z - o.z);
    ++count;
  }
  return { mean: count ? sum / count : NaN, count };
}

const dir = mkdtempSync(join(tmpdir(), 'splash-web-online-bench-'));
let browser = null;
try {
  const relay = await startRelay(relayExe);
  browser = await launch(join(dir, 'profile'));
  const page = await phonePage(browser);
  await page.goto(`http://127.0.0.1:${relay.web}/index.html`);
  await widget(page, 'SingleplayerButton', 60);
  await goOnline(page);
  const clients = ['Ann', 'Bob'].map((nick, i) => run(clientExe, ['--client', '--relay', `127.0.0.1:${relay.udp}`,
    '--nick', nick, '--seed', String(11 + i), '--window', String(kWindow), '--trace', join(dir, `${nick}.trace`)], nick));
  let finished = false;
  const ended = Promise.all(clients.map((c) => c.ended)).then((codes) => { finished = true; return codes; });
  const browserSightings = [];
  let room = null;
  const deadline = Date.now() + (90 + kWindow) * 1000;
  while (!finished && Date.now() < deadline) {
    const r = await fighterReport(page);
    if (r && r.room && r.synced && r.fighters.length >= 4 && !r.fighters.some((f) => f.winner)) {
      room = r.room;
      for (const f of r.fighters) if (f.view && !f.dead) browserSightings.push({ view: f.view, mine: f.mine, t: r.t, x: f.x, y: f.y, z: f.z });
    }
    await sleep(50);
  }
  const codes = await ended;
  if (codes.some((c) => c !== 0)) throw new Error(`a native client failed: ${clients.map((c) => c.text).join('\n')}`);
  const traces = ['Ann', 'Bob'].map((n) => readTrace(join(dir, `${n}.trace`)));
  // Each copy's own sightings; a view that two copies both drove as their own (a room object
  // whose ownership moved) has no single owner to compare with and is left out.
  const copies = [...traces, browserSightings];
  const owners = new Map();
  copies.forEach((list, i) => list.filter((s) => s.mine).forEach((s) => owners.set(s.view, (owners.get(s.view) || new Set()).add(i))));
  const single = (s) => owners.has(s.view) && owners.get(s.view).size === 1;
  const owned = copies.flat().filter((s) => s.mine && single(s));
  const web = syncError(browserSightings.filter((s) => !s.mine && single(s)), owned);
  const native = syncError(traces.flat().filter((s) => !s.mine && single(s)), owned);
  const shared = [...owners].filter(([, o]) => o.size > 1).map(([v]) => v);
  if (shared.length) console.log(`views driven by two copies, left out: ${shared.join(', ')}`);
  console.log(`room ${room}: the browser's view of the others ${(web.mean * 100).toFixed(2)} cm over ${web.count} sightings; ` +
              `the native clients' ${(native.mean * 100).toFixed(2)} cm over ${native.count}`);
  if (web.count < 50) throw new Error(`too few browser sightings to measure (${web.count})`);
  figure('web_online_sync_error_cm', web.mean * 100, 'cm', 2);
  figure('web_online_native_sync_error_cm', native.mean * 100, 'cm', 2);
} finally {
  if (browser) await browser.close().catch(() => {});
  stopChildren();
  rmSync(dir, { recursive: true, force: true });
}
