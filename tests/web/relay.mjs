// Shared by the browser's online test and benchmark: child processes whose output is collected,
// the native relay on free loopback ports with its web port serving the web build, its client
// counts, and the browser copy's "fighters" report.
import { spawn } from 'node:child_process';
import { sleep, webPage } from './browser.mjs';

/// A child process whose standard output is collected in `text`; `ended` resolves to its status.
/// Every child made here is in `children`, for stopping them all at the end.
export const children = [];
export function run(exe, args, name) {
  const child = spawn(exe, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  child.text = '';
  child.stdout.on('data', (c) => {
    child.text += c;
    if (process.env.SPLASH_WEB_VERBOSE) process.stdout.write(`  ${name}: ${c}`);
  });
  child.stderr.on('data', (c) => {
    if (process.env.SPLASH_WEB_VERBOSE) process.stdout.write(`  ${name} (log): ${c}`);
  });
  child.ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return child;
}

export function stopChildren() {
  for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
}

/// The relay on 127.0.0.1 and free ports; resolves to {relay, udp, web, metrics}.
export async function startRelay(relayExe) {
  const relay = run(relayExe, ['--bind', '127.0.0.1', '--port', '0', '--web-port', '0', '--web-root', webPage,
                               '--metrics-bind', '127.0.0.1', '--metrics-port', '0'], 'relay');
  const end = Date.now() + 10000;
  for (;;) {
    const udp = relay.text.match(/listening on 127\.0\.0\.1:(\d+)/);
    const web = relay.text.match(/web port on 127\.0\.0\.1:(\d+)/);
    const metrics = relay.text.match(/metrics on 127\.0\.0\.1:(\d+)/);
    if (udp && web && metrics) return { relay, udp: Number(udp[1]), web: Number(web[1]), metrics: Number(metrics[1]) };
    if (Date.now() > end) throw new Error(`the relay did not start: ${relay.text}`);
    await sleep(50);
  }
}

/// The relay's client counts: {clients, web}.
export async function relayClients(relay) {
  const text = await (await fetch(`http://127.0.0.1:${relay.metrics}/metrics`)).text();
  const gauge = (name) => Number((text.match(new RegExp(`^${name} (\\S+)$`, 'm')) || [])[1]);
  return { clients: gauge('splashbrawl_relay_clients'), web: gauge('splashbrawl_relay_web_clients') };
}

/// What the browser copy shows of the arena (game/tools/fighter_report.h), or null.
export const fighterReport = (page) => page.evaluate(() => {
  const text = window.Module && Module.splashProbe && Module.splashProbe.report('fighters');
  return text ? JSON.parse(text) : null;
}).catch(() => null);
