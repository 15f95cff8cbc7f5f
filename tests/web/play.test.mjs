// The browser build played as on a phone: headless Chromium at 390x844 with touch loads the page
// from a local server, reaches the main menu, turns to landscape and back, claims the gift and
// buys BULL in the store, opens the options and leaves them by the browser's back gesture; taps
// ONLINE without a name and is asked for one, types it as a soft keyboard sends text (and
// deletes a letter with its Backspace), finds the no-connection screen with RETRY and the name
// kept on the menu; taps PLAY, drags the joystick
// through a whole match to the end screen (the browser's back gesture on the way opens the pause
// panel, and the page stays), goes home; then reloads the page and, after that, restarts the
// browser, and each time finds BULL still owned and the coins as they were. Screenshots of every
// step go to the folder given as the first argument. Any console error, WebGL warning, missing
// file or uncaught exception fails the test.
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import {
  drag, launch, phonePage, probe, sceneLoaded, serve, sleep, startTest, tap, typeInto, widget,
} from './browser.mjs';

const out = process.argv[2] || 'web-screenshots';
const profile = startTest('profile', out);
const server = await serve();
let browser;
let page;
let step = 0;

async function shot(name) {
  await sleep(400); // a few frames after the last change
  step += 1;
  const path = join(out, `${String(step).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path });
  console.log(`screenshot ${path}`);
}

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

function noErrors(when) {
  check(page.errors.length === 0, `no console errors ${when}${page.errors.length ? `: ${page.errors.join(' | ')}` : ''}`);
}

/// Opens the store on BULL: the buy button shows while BULL is not owned.
async function storeOnBull() {
  await tap(page, 'ShopButton');
  await sceneLoaded(page, 'Shop');
  await sleep(1000);
  for (let i = 0; (await probe(page, 'NameLabel'))?.text !== 'BULL'; ++i) {
    if (i === 12) throw new Error('the store shows no BULL');
    await tap(page, 'NextButton');
    await sleep(1500);
  }
}

async function open() {
  page = await phonePage(browser);
  await page.goto(server.url);
  await sceneLoaded(page, 'Main', 60);
  await widget(page, 'SingleplayerButton', 30);
}

try {
  browser = await launch(profile);
  await open();
  await shot('main');
  noErrors('on the way to the main menu');

  // Turned to landscape and back, the menu is laid out anew and PLAY stays on the screen.
  for (const [width, height, name] of [[844, 390, 'main-landscape'], [390, 844, 'main-portrait']]) {
    await page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await sleep(800);
    const play = await widget(page, 'SingleplayerButton');
    check(play.x >= 0 && play.y >= 0 && play.x + play.width <= width && play.y + play.height <= height,
          `PLAY lies on the ${width}x${height} screen`);
    await shot(name);
  }

  // The first touch also starts the sound. The gift adds coins; then BULL is bought.
  await tap(page, 'GiftButton');
  await sleep(500);
  const before = Number((await probe(page, 'CoinsValue')).text);
  await storeOnBull();
  await shot('store-bull');
  check((await probe(page, 'GetButton'))?.interactable, 'BULL is offered for sale at first');
  await tap(page, 'GetButton');
  await sleep(800);
  await shot('store-bought');
  check(!(await probe(page, 'GetButton'))?.interactable, 'BULL is owned once bought');
  await tap(page, 'BackButton');
  await sceneLoaded(page, 'Main');
  await sleep(500);
  await widget(page, 'SingleplayerButton');
  const after = Number((await probe(page, 'CoinsValue')).text);
  check(after < before, `buying BULL took coins (${before} -> ${after})`);

  // Options, then the arena carousel and a match against four bots.
  await tap(page, 'OptionsButton');
  await sceneLoaded(page, 'Options');
  await shot('options');
  // The browser's back gesture goes back a screen, and the page stays.
  const menuAddress = page.url();
  await page.evaluate(() => history.back());
  await sceneLoaded(page, 'Main');
  check(page.url() === menuAddress, 'back on a menu screen returns to the main menu, on the same page');
  // ONLINE without a name: the game asks for one, with a suggestion in the field. The name goes in
  // the way a phone's soft keyboard sends it; its Backspace takes a letter back.
  check((await probe(page, 'NickInput')).text === '', 'the default name is a placeholder, not text');
  await tap(page, 'MultiplayerButton');
  const suggestion = (await widget(page, 'PromptNickInput')).text;
  check(suggestion.length > 0 && suggestion !== 'YOUR NICK', `a name is suggested (${suggestion})`);
  await shot('name-prompt');
  check(await typeInto(page, 'PromptNickInput', 'Pipx') === 'splash-text', 'the field opens the soft keyboard');
  await page.keyboard.press('Backspace');
  await sleep(300);
  check((await probe(page, 'PromptNickInput')).text === 'Pip', 'soft-keyboard text replaced the suggestion');
  await shot('name-typed');
  // This page server has no relay behind /relay, so the no-connection screen. The browser itself
  // reports the refused WebSocket on the console; the game logs no error.
  await tap(page, 'PromptGoButton');
  await widget(page, 'MainMenuButton', 30);
  await widget(page, 'RetryButton');
  const refused = (e) => /^WebSocket connection to 'ws:\/\/127\.0\.0\.1:\d+\/relay' failed/.test(e);
  page.errors = page.errors.filter((e) => !refused(e));
  await shot('online-no-connection');
  await tap(page, 'RetryButton');
  await widget(page, 'MainMenuButton', 30);
  page.errors = page.errors.filter((e) => !refused(e));
  await tap(page, 'MainMenuButton');
  await sceneLoaded(page, 'Main');
  await widget(page, 'SingleplayerButton');
  await sleep(300);
  const kept = (await probe(page, 'NickInput')).text;
  check(kept === 'Pip', `the name stays on the main menu (${kept})`);
  await tap(page, 'SingleplayerButton');
  await sceneLoaded(page, 'Playground');
  await sleep(1200);
  await shot('arenas');
  await tap(page, 'PlayButton');
  await sceneLoaded(page, 'Level0', 60);
  await sleep(2000);
  await shot('match');
  // The back gesture opens the pause panel and leaves the page where it is; RESUME plays on.
  const address = page.url();
  await page.evaluate(() => history.back());
  await widget(page, 'ResumeButton', 10);
  check(page.url() === address && (await page.evaluate(() => !!Module.splashProbe.scene('Level0'))),
        'back opens the pause panel and the page stays');
  await shot('match-back-paused');
  await tap(page, 'ResumeButton');
  await sleep(300);
  check(!(await probe(page, 'PausePanel')), 'RESUME closes the panel');
  const ends = ['VictoryScreen', 'GameOverScreen'];
  const moves = [[0, -1], [-1, 0], [0, 1], [1, 0]];
  const deadline = Date.now() + 240000;
  let end = null;
  for (let i = 0; !end; ++i) {
    if (Date.now() > deadline) throw new Error('the match did not end within 240 s');
    const [dx, dy] = moves[i % moves.length];
    await drag(page, dx, dy, 4000, i === 0 ? () => shot('match-dragging') : null);
    end = await page.evaluate((names) => names.find((n) => Module.splashProbe.widget(n)) || null, ends);
  }
  console.log(`the match ended: ${end}`);
  await sleep(1500);
  await shot('end-screen');
  // A lost match may bring an advert over the end screen, also a moment later: it is closed
  // whenever it shows before HOME is tapped.
  for (let attempt = 1; ; ++attempt) {
    if (await probe(page, 'AdClose')) {
      await tap(page, 'AdClose');
      await sleep(500);
      await shot('end-screen-closed-advert');
    }
    await tap(page, 'HomeButton');
    try {
      await sceneLoaded(page, 'Main', 10);
      break;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
  noErrors('during the match');

  // A reload, then a browser restart: the purchase and the coins stay.
  for (const how of ['reload', 'restart']) {
    await sleep(1500); // the store's last write reaches IndexedDB
    const coins = Number((await probe(page, 'CoinsValue')).text);
    if (how === 'reload') {
      await page.close();
    } else {
      await browser.close();
      browser = await launch(profile);
    }
    await open();
    await shot(`main-after-${how}`);
    check(Number((await probe(page, 'CoinsValue')).text) === coins, `the coins (${coins}) survive a ${how}`);
    await storeOnBull();
    await shot(`store-after-${how}`);
    check(!(await probe(page, 'GetButton'))?.interactable, `BULL is still owned after a ${how}`);
    await tap(page, 'BackButton');
    await sceneLoaded(page, 'Main');
    noErrors(`after a ${how}`);
  }
  console.log('web play test passed');
} catch (error) {
  console.error(`FAILED: ${error.message}`);
  if (page) await page.screenshot({ path: join(out, 'failure.png') }).catch(() => {});
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  server.stop();
  rmSync(profile, { recursive: true, force: true });
}
