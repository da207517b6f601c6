// The page in headless Chromium (scripts/web-smoke), played as a person would: from the main
// menu into Level 1 once with the keyboard alone and once with a finger on a phone-sized
// screen, the saved game surviving a reload, one writing tab at a time, the full-screen button's
// glyph and the message when WebGL 2 is missing. It reports the time to the first frame and the
// frame rate at 1280x720. Each step waits for what the game says is on screen
// (window.skykin.status(), client/PageStatus.h) and presses controls where it shows them, so a
// changed layout moves the clicks with it; a step that does not come fails with one line.
//     node web/smoke.mjs URL OUT_DIR NODE_MODULES
import { createRequire } from 'node:module';
import { appendFileSync, mkdirSync, writeFileSync } from 'node:fs';

const [url, outDir, modulesDir] = process.argv.slice(2);
const require = createRequire(modulesDir + '/');
const puppeteer = require('puppeteer-core');
mkdirSync(outDir, { recursive: true });

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const chromiumArgs = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                      '--autoplay-policy=user-gesture-required', '--window-size=1280,720'];
// Real time a step may take on a loaded machine (the menu's loading bars fill by frames), and
// the whole run: past it the run fails with the step it was at, and closes its browsers.
const STEP_MS = Number(process.env.SMOKE_STEP_MS || 90000);
const TOTAL_S = Number(process.env.SMOKE_TIMEOUT || 300);
// The browsers' process ids, for scripts/web-smoke to end them should this program not.
const pidFile = `${outDir}/browser.pids`;
writeFileSync(pidFile, '');
const browsers = new Set();
let stepNow = 'starting';
const KEY_NAME = 'Ayla';
const TOUCH_NAME = 'Tamsin';
const OTHER_TAB_NAME = 'Intruder';

const log = [];
let failures = 0;
const started = Date.now();
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
  return ok;
}
function note(text) { console.log('     ' + text); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A step that did not come: the walk it belongs to stops there.
class Missed extends Error {}

// Counts the animation frames drawn once the game runs, and notes when the first one came.
const frameCounter = () => {
  window.__frames = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    cb(t);
    if (window.Module && window.Module.calledRun) {
      if (window.__frames === 0) window.__firstFrameAt = performance.now();
      window.__frames++;
    }
  });
};

async function launch(extra = []) {
  const b = await puppeteer.launch({ executablePath: chromium, headless: 'new', args: [...chromiumArgs, ...extra],
                                     defaultViewport: { width: 1280, height: 720 } });
  browsers.add(b);
  if (b.process()) appendFileSync(pidFile, b.process().pid + '\n');
  return b;
}
async function closeAll() {
  await Promise.all([...browsers].map((b) => b.close().catch(() => {})));
  browsers.clear();
}
let timedOut = false;
setTimeout(async () => {
  timedOut = true;
  console.log(`FAIL web-smoke: the whole run took over ${TOTAL_S} s (at: ${stepNow})`);
  console.log([...new Set(log)].slice(-30).join('\n'));
  await closeAll();
  process.exit(1);
}, TOTAL_S * 1000).unref();

// A page in a window of its own when `ownWindow`: a browser stops drawing a tab behind another
// one, so two tabs that both play are two windows side by side.
async function openPage(context, who, viewport, ownWindow = false) {
  let page;
  if (ownWindow) {
    const mark = `about:blank#${encodeURIComponent(who)}`;
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Target.createTarget', { url: mark, newWindow: true, browserContextId: context.id });
    page = await (await browser.waitForTarget((t) => t.url() === mark)).page();
    await cdp.detach();
  } else {
    page = await context.newPage();
  }
  page.who = who;
  page.consoleLines = [];
  page.on('console', (m) => {
    page.consoleLines.push(m.text());
    log.push(`[${who}] ${m.text()}`);
  });
  page.on('pageerror', (e) => log.push(`[${who}] page error: ${e.message}`));
  if (viewport) await page.setViewport(viewport);
  await page.evaluateOnNewDocument(frameCounter);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

const status = (page) => page.evaluate(() => (window.skykin && window.skykin.status ? window.skykin.status() : null));
const saveState = (page) => page.evaluate(() => {
  const s = window.skykin && window.skykin.save;
  return s ? { writer: s.writer, flushes: s.flushes, reason: s.reason, settled: s.settled(), error: s.lastError } : null;
});

// The widget whose id is `id` or ends in "/" + id.
function find(s, id) {
  if (!s) return undefined;
  return s.widgets.find((w) => w.id === id || w.id.endsWith('/' + id));
}
function centre(w) { return { x: w.box[0] + w.box[2] / 2, y: w.box[1] + w.box[3] / 2 }; }
function brief(s) {
  if (!s) return 'no status from the game';
  return `frame ${s.frame}, scene ${s.scene}, card ${s.card}, widgets: ` +
    s.widgets.map((w) => w.id + (w.text ? ` "${w.text}"` : '')).slice(0, 14).join(', ');
}

// Waits until `pred(status)` holds; fails the walk with one line naming the step otherwise.
async function waitFor(page, what, pred, timeoutMs = STEP_MS) {
  stepNow = `${page.who}: ${what}`;
  const until = Date.now() + timeoutMs;
  let s = null;
  while (Date.now() < until) {
    s = await status(page);
    if (s && pred(s)) return s;
    const stopped = await page.evaluate(() => window.skykin && window.skykin.stopped);
    if (stopped) {
      check(false, `${page.who}: the game stopped (${stopped}) while waiting for ${what}`);
      throw new Missed(what);
    }
    await sleep(100);
  }
  check(false, `${page.who}: ${what} did not come within ${(timeoutMs / 1000).toFixed(0)} s (${brief(s)})`);
  throw new Missed(what);
}
async function waitUntil(what, pred, timeoutMs, who) {
  stepNow = `${who}: ${what}`;
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (await pred()) return true;
    await sleep(100);
  }
  check(false, `${who}: ${what} within ${(timeoutMs / 1000).toFixed(0)} s`);
  throw new Missed(what);
}
async function shot(page, name) {
  const path = `${outDir}/${name}.png`;
  await page.screenshot({ path });
  note(`screenshot ${path}`);
}
// Frames the game draws in `ms` of real time, per second.
const frameRate = (page, ms) => page.evaluate(async (ms) => {
  const f0 = window.__frames, t0 = performance.now();
  await new Promise((r) => setTimeout(r, ms));
  return (window.__frames - f0) * 1000 / (performance.now() - t0);
}, ms);

// What IndexedDB holds of the saved game: each file's time and whether its bytes contain each of
// `needles` (the store keeps names as plain text). Read beside the game, as another reader would.
const savedFiles = (page, needles) => page.evaluate((needles) => new Promise((resolve, reject) => {
  const req = indexedDB.open('/save');
  req.onerror = () => reject(String(req.error));
  req.onsuccess = () => {
    const db = req.result;
    const out = {};
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(out); return; }
    const tx = db.transaction(['FILE_DATA'], 'readonly');
    const cursor = tx.objectStore('FILE_DATA').openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return;
      const v = c.value;
      const entry = { time: v.timestamp.getTime(), has: {} };
      if (v.contents) {
        const text = new TextDecoder('latin1').decode(v.contents);
        for (const n of needles) entry.has[n] = text.includes(n);
      }
      out[c.key] = entry;
      c.continue();
    };
    tx.oncomplete = () => { db.close(); resolve(out); };
  };
}), needles);
const anyFileHas = (files, needle) => Object.values(files).some((f) => f.has[needle]);
const filesStamp = (files) => Object.entries(files).map(([k, f]) => k + '@' + f.time).sort().join(',');

// How a player presses, types and confirms, by the input in hand.
const keyboard = {
  name: 'keyboard',
  press: (page, w) => { const c = centre(w); return page.mouse.click(c.x, c.y); },
  type: (page, text) => page.keyboard.type(text, { delay: 20 }),
  endTyping: (page) => page.keyboard.press('Enter'),
  // Return reaches the panels' play and ok buttons (client/KeyActions.h).
  confirm: (page) => page.keyboard.press('Enter'),
  closeCard: (page) => page.keyboard.press('Space'),
};
// The first run with the keyboard alone: each screen's focus starts on its primary control
// (client/MenuFocus.h), an empty name field first. Tab shows the ring there and typing goes in;
// Return confirms the name and takes the focus on to OK; Space presses the focused control (OK,
// then Level 1, the newest open level).
const keysOnly = {
  ...keyboard,
  press: (page, w) => page.keyboard.press(w.id.endsWith('name_input') ? 'Tab' : 'Space'),
};
const touch = {
  name: 'touch',
  press: (page, w) => { const c = centre(w); return page.touchscreen.tap(c.x, c.y); },
  // A phone's on-screen keyboard types into the page's text field that has the focus (the tap
  // on the game's field gave it one) and sends characters, not key presses.
  type: async (page, text) => {
    await waitUntil('the phone keyboard\'s field focused by the tap', () => page.evaluate(() => document.activeElement && document.activeElement.id === 'keys'), 5000, page.who);
    for (const ch of text + 'x') { await page.keyboard.sendCharacter(ch); await sleep(20); }
    // The x again, deleted as a phone keyboard deletes: the field loses a character, and an input
    // event says so (no key event the page could read).
    await page.evaluate(() => {
      const k = document.getElementById('keys');
      k.value = k.value.slice(0, -1);
      k.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }));
    });
  },
  endTyping: async () => {},
  confirm: (page, w) => touch.press(page, w),
  closeCard: (page, s) => page.touchscreen.tap(s.screen[0] / 2, s.screen[1] / 2),
};

// The first run, from the launch bar into Level 1: `how` plays it, `name` is typed on the name
// screen; screenshots are prefixed with `tag`. Returns the status in Level 1.
async function firstRun(page, how, name, tag) {
  const who = page.who;
  let s = await waitFor(page, 'the launch loading screen', (s) => find(s, 'loading_text'));
  await shot(page, `${tag}-1-loading`);
  s = await waitFor(page, 'the name screen', (s) => find(s, 'ok_button') && find(s, 'name_input'));
  await shot(page, `${tag}-2-name`);
  await how.press(page, find(s, 'name_input'));
  await how.type(page, name);
  // Everything typed is queued by now: the next frame's input step takes all of it.
  const typedAt = (await status(page)).frame;
  s = await waitFor(page, `the name "${name}" in its field`,
                    (s) => s.frame > typedAt + 1 && find(s, 'name_input').text === name, 10000);
  await how.endTyping(page);
  await shot(page, `${tag}-3-name-typed`);
  await how.press(page, find(s, 'ok_button'));
  s = await waitFor(page, 'the main screen with the name',
                    (s) => find(s, 'play_button') && find(s, 'player_name') && find(s, 'player_name').text === name);
  check(true, `${who}: name screen, then the main screen greets "${name}"`);
  await shot(page, `${tag}-4-main`);
  await how.confirm(page, find(s, 'play_button'));
  s = await waitFor(page, 'the level choice', (s) => find(s, 'level_1'));
  await shot(page, `${tag}-5-levels`);
  await how.press(page, find(s, 'level_1'));
  s = await waitFor(page, 'the play loading screen or the game', (s) => find(s, 'play_loading_screen_title') || s.scene === 1);
  if (s.scene !== 1) await shot(page, `${tag}-6-play-loading`);
  // Level 1: its objective panel, the first-run controls card, then the HUD.
  s = await waitFor(page, 'Level 1 with its objective panel or the controls card',
                    (s) => s.scene === 1 && (s.card || find(s, 'objective_play')));
  let cardSeen = false, objective = false;
  for (let round = 0; round < 4 && !(cardSeen && objective); round++) {
    s = await waitFor(page, 'the objective panel or the controls card',
                      (s) => s.card || (!objective && find(s, 'objective_play')) || (objective && find(s, 'joystick')));
    if (s.card) {
      cardSeen = true;
      await shot(page, `${tag}-7-controls-card`);
      await how.closeCard(page, s);
      await waitFor(page, 'the controls card to close', (s) => !s.card, 10000);
    } else if (!objective && find(s, 'objective_play')) {
      objective = true;
      await shot(page, `${tag}-7-objective`);
      await how.confirm(page, find(s, 'objective_play'));
      await waitFor(page, 'the objective panel to close', (s) => !find(s, 'objective_play') || s.card, 10000);
    } else {
      // The HUD is up and no card came: that is the fault the next check names.
      break;
    }
  }
  check(objective, `${who}: Level 1's objective panel shown and played through`);
  check(cardSeen, `${who}: the first-run controls card shown on entering Level 1 and closed`);
  s = await waitFor(page, 'the Level 1 HUD (stick, attack, pause)',
                    (s) => !s.card && find(s, 'joystick') && find(s, 'attack_button') && find(s, 'pause'));
  // A few frames on, for a picture with the card's fade gone.
  const hudAt = s.frame;
  await waitFor(page, 'ten frames of the HUD', (s) => s.frame >= hudAt + 10 && !s.card, 20000);
  await shot(page, `${tag}-8-level1`);
  check(true, `${who}: in Level 1 with its HUD`);
  return s;
}

async function webglMissing() {
  const plain = await launch(['--disable-webgl', '--disable-3d-apis']);
  try {
    const page = await openPage(plain, 'no-webgl');
    const text = await page.waitForFunction(() => {
      const el = document.getElementById('status');
      return el && /WebGL 2/.test(el.textContent) && getComputedStyle(document.getElementById('overlay')).display !== 'none' && el.textContent;
    }, { timeout: 20000 }).then((h) => h.jsonValue()).catch(() => '');
    check(!!text, `no WebGL: the page says so ("${String(text).slice(0, 60)}...")`);
    check(page.consoleLines.some((l) => /WebGL 2/.test(l)), 'no WebGL: the same line in the console');
    const loaded = await page.evaluate(() => !!document.querySelector('script[src="skykin.js"]'));
    check(!loaded, 'no WebGL: the game is not loaded');
    await shot(page, 'no-webgl');
  } finally {
    browsers.delete(plain);
    await plain.close();
  }
}

async function fullscreenButton(page) {
  const glyph = await page.evaluate(() => {
    const b = document.getElementById('fullscreen');
    const path = b && b.querySelector('svg path.enter');
    if (!path || b.hidden) return null;
    const r = path.getBoundingClientRect();
    return { w: r.width, h: r.height, length: path.getTotalLength(), stroke: getComputedStyle(path).stroke };
  });
  check(!!glyph && glyph.w >= 12 && glyph.h >= 12 && glyph.length > 40,
        `the full-screen button draws its glyph (${glyph ? `${glyph.w.toFixed(0)}x${glyph.h.toFixed(0)} px` : 'none'})`);
  const box = await page.evaluate(() => { const r = document.getElementById('fullscreen').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  await page.screenshot({ path: `${outDir}/fullscreen-button.png`, clip: { x: box[0] - 6, y: box[1] - 6, width: box[2] + 12, height: box[3] + 12, scale: 4 } });
  note(`screenshot ${outDir}/fullscreen-button.png`);
  await page.click('#fullscreen');
  const full = await page.waitForFunction(() => document.fullscreenElement && document.getElementById('fullscreen').classList.contains('full'), { timeout: 5000 }).then(() => true).catch(() => false);
  check(full, 'the full-screen button goes full screen and shows the leave glyph');
  if (full) {
    await page.click('#fullscreen');
    await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 }).catch(() => {});
  }
}

let browser;
let figures = '';
try {
  const walks = [];
  const noWebgl = webglMissing().catch((e) => check(false, `no WebGL: ${e.message}`));
  browser = await launch();
  // The keyboard player at 1280x720 in the browser's first profile.
  const desk = browser.defaultBrowserContext();
  const a = await openPage(desk, 'keyboard');
  await waitUntil('the first frame', async () => (await a.evaluate(() => window.__frames || 0)) > 0, 120000, 'keyboard');
  const firstMs = await a.evaluate(() => window.__firstFrameAt);
  check(true, `the first frame is drawn: ${(firstMs / 1000).toFixed(2)} s from the page's start`);

  // The phone player in a profile of its own (its own saved game), in landscape.
  const phone = await browser.createBrowserContext();
  walks.push((async () => {
    const t = await openPage(phone, 'touch', { width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await firstRun(t, touch, TOUCH_NAME, 'touch');
    const st = await status(t);
    check(st.store.values.playerName === TOUCH_NAME && st.store.values.controls_hint_seen === 1,
          'touch: the name and the card seen are in the store');
    await t.close();
  })().catch((e) => { if (!(e instanceof Missed)) check(false, `touch: ${e.message}`); }));

  // A second tab of the keyboard player's page, opened while the first loads: it says so and
  // never writes, even when it commits a name of its own.
  const b = await openPage(desk, 'second tab', { width: 640, height: 360 }, true);
  const bNotice = await b.waitForFunction(() => {
    const n = document.getElementById('notice');
    return n && getComputedStyle(n).display !== 'none' && n.textContent;
  }, { timeout: 60000 }).then((h) => h.jsonValue()).catch(() => '');
  check(/another tab/.test(bNotice), `second tab: says "${bNotice}"`);
  check(b.consoleLines.some((l) => /another tab/.test(l)), 'second tab: the same line in the console');
  check((await saveState(b)).writer === false && !!(await saveState(a)).writer, 'the first tab holds the saved game, the second does not');
  await shot(b, 'tabs-second');
  let otherCommitted = false;
  const other = (async () => {
    const s = await waitFor(b, 'the name screen', (s) => find(s, 'ok_button') && find(s, 'name_input'));
    await keyboard.press(b, find(s, 'name_input'));
    await keyboard.type(b, OTHER_TAB_NAME);
    await keyboard.endTyping(b);
    await keyboard.press(b, find(s, 'ok_button'));
    const done = await waitFor(b, 'its own main screen', (s) => find(s, 'player_name') && find(s, 'player_name').text === OTHER_TAB_NAME);
    otherCommitted = done.store.values.playerName === OTHER_TAB_NAME;
  })().catch((e) => { if (!(e instanceof Missed)) check(false, `second tab: ${e.message}`); });

  // The keyboard player's walk.
  await firstRun(a, keysOnly, KEY_NAME, 'keyboard');
  await other;
  check(otherCommitted && (await saveState(b)).flushes === 0, 'second tab: committed its own name in memory and copied nothing to IndexedDB');
  await waitUntil('the first tab\'s saved game on IndexedDB', async () => (await saveState(a)).settled, 5000, 'keyboard');
  let files = await savedFiles(a, [KEY_NAME, OTHER_TAB_NAME]);
  check(anyFileHas(files, KEY_NAME) && !anyFileHas(files, OTHER_TAB_NAME),
        'IndexedDB holds the first tab\'s name and not the second tab\'s');
  check((await saveState(a)).flushes > 0 && !(await saveState(a)).error, 'the first tab saved without an error');
  // Closed, it copies nothing either (its pagehide is a writer's only).
  await b.close();

  // Frames per second in Level 1 at 1280x720, once the other players are done.
  await Promise.all(walks);
  const fpsLevel = await frameRate(a, 5000);
  check(true, `frames per second at 1280x720 in Level 1: ${fpsLevel.toFixed(1)}`);
  await fullscreenButton(a);

  await a.close();
  // A new tab: the launch bar leads to the main screen (no name screen) greeting the same name,
  // and the card seen is remembered; it writes the saved game again.
  const c = await openPage(desk, 'reloaded');
  let s = await waitFor(c, 'the main screen after the launch bar',
                        (s) => find(s, 'play_button') || find(s, 'name_input'));
  const noticeShown = await c.evaluate(() => getComputedStyle(document.getElementById('notice')).display !== 'none');
  check(!noticeShown && (await saveState(c)).writer, 'a new tab after the first closed holds the saved game');
  check(!find(s, 'name_input') && find(s, 'player_name') && find(s, 'player_name').text === KEY_NAME,
        `reloaded: straight to the main screen greeting "${KEY_NAME}"`);
  check(s.store.values.controls_hint_seen === 1 && s.store.values.playerName === KEY_NAME,
        `reloaded: the store has the name and the card seen (${JSON.stringify(s.store.values)})`);
  await shot(c, 'reloaded-main');
  const fpsMenu = await frameRate(c, 3000);
  check(true, `frames per second at 1280x720 on the main menu: ${fpsMenu.toFixed(1)}`);
  // The character shop's Start saves the character chosen: the new tab writes it.
  const before = filesStamp(await savedFiles(c, []));
  const flushes = (await saveState(c)).flushes;
  await keyboard.press(c, find(s, 'characters_button'));
  s = await waitFor(c, 'the character shop', (s) => find(s, 'start'));
  await keyboard.press(c, find(s, 'start'));
  await waitFor(c, 'the choice in the store', (s) => s.store.values.selectedunicorn === 0, 10000);
  const flushWait = Date.now();
  await waitUntil('the new tab\'s change on IndexedDB', async () => {
    const st = await saveState(c);
    return st.flushes > flushes && st.settled;
  }, 5000, 'reloaded');
  files = await savedFiles(c, [KEY_NAME, OTHER_TAB_NAME]);
  check(filesStamp(files) !== before && anyFileHas(files, KEY_NAME) && !anyFileHas(files, OTHER_TAB_NAME),
        `reloaded: the new tab's change reached IndexedDB ${Date.now() - flushWait} ms after it was committed`);
  // Hidden (another tab in front), the page copies to IndexedDB at once.
  const beforeHide = (await saveState(c)).flushes;
  const front = await desk.newPage();
  await waitUntil('a copy to IndexedDB when the page is hidden', async () => {
    const st = await saveState(c);
    return st.flushes > beforeHide && st.reason === 'hidden' && st.settled;
  }, 5000, 'reloaded');
  check(true, 'reloaded: hidden behind another tab, the page copied the saved game at once');
  await front.close();
  // Reloaded, the page takes the lock again at once (the page before may hold it for a moment)
  // and reads back what it saved just before.
  await c.reload({ waitUntil: 'load' });
  s = await waitFor(c, 'the game after a reload', (s) => s.frame > 0);
  const again = await c.evaluate(() => getComputedStyle(document.getElementById('notice')).display !== 'none');
  check(!again && (await saveState(c)).writer, 'reloaded again: this tab still holds the saved game');
  check(s.store.values.selectedunicorn === 0 && s.store.values.playerName === KEY_NAME,
        'reloaded again: the character chosen just before the reload is in the store');
  // One more tab beside it: when the writing tab closes, the other is told it may reload to save.
  const d = await openPage(desk, 'third tab', { width: 640, height: 360 }, true);
  const dNotice = await d.waitForFunction(() => /another tab/.test(document.getElementById('notice').textContent),
                                          { timeout: 60000 }).then(() => true).catch(() => false);
  check(dNotice && !(await saveState(d)).writer, 'third tab: says it does not save');
  await c.close();
  const told = await d.waitForFunction(() => /has closed/.test(document.getElementById('notice').textContent),
                                       { timeout: 10000 }).then(() => true).catch(() => false);
  check(told, 'third tab: told when the writing tab has closed');
  await d.close();
  await noWebgl;
  figures = `first frame ${(firstMs / 1000).toFixed(2)} s after the page's start; ` +
    `${fpsLevel.toFixed(1)} frames per second at 1280x720 in Level 1, ${fpsMenu.toFixed(1)} on the main menu ` +
    `(SwiftShader, quality picked: ${s.store.values.quality})`;
} catch (e) {
  if (!(e instanceof Missed) && !timedOut) check(false, `smoke: ${e.stack || e.message}`);
} finally {
  if (timedOut) await new Promise(() => {});  // the time-out reports and exits
  const errors = log.filter((l) => /page error|Aborted|exception/i.test(l));
  if (failures || process.env.SMOKE_VERBOSE) console.log([...new Set(log)].slice(-60).join('\n'));
  else if (errors.length) console.log(errors.slice(0, 20).join('\n'));
  await closeAll();
}
if (figures) console.log(`web-smoke: ${figures}`);
console.log(`web-smoke: ${failures ? failures + ' check(s) failed' : 'all checks passed'} in ${((Date.now() - started) / 1000).toFixed(0)} s`);
process.exit(failures ? 1 : 0);
