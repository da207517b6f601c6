// The page around the game: the loading bar, the WebGL 2 check, the full-screen button, the
// command line from ?args=, and the saved game on IndexedDB (one writing tab at a time).
//
// window.skykin is what a driver of the page reads (scripts/web-smoke, or a person at the
// console): status() is the game's own view of the screen (client/PageStatus.h) and save the
// saved game's state (writer, flushes done, the last error).
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('overlay');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const fullscreen = document.getElementById('fullscreen');
  const SAVE_DIR = '/save';
  // A change reaches IndexedDB this long after the frame that committed it, at the latest
  // about a second (one flush may be running then, and the next starts when it ends).
  const FLUSH_DELAY_MS = 250;

  function fail(text) {
    overlay.style.display = 'flex';
    document.getElementById('bar').style.display = 'none';
    fullscreen.hidden = true;
    status.textContent = text;
    console.error('skykin: ' + text);
  }
  function say(text) {
    notice.textContent = text;
    notice.style.display = 'block';
    console.warn('skykin: ' + text);
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('Skykin needs WebGL 2, which this browser does not offer or has turned off. ' +
         'Try a current Firefox, Chrome, Edge or Safari with hardware acceleration on.');
    window.skykin = { failed: true };
    return;
  }

  if (!document.fullscreenEnabled) fullscreen.hidden = true;
  fullscreen.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    const full = !!document.fullscreenElement;
    fullscreen.classList.toggle('full', full);
    fullscreen.title = full ? 'Leave full screen' : 'Full screen';
    fullscreen.setAttribute('aria-label', fullscreen.title);
  });

  const query = new URLSearchParams(location.search);
  const args = (query.get('args') || 'play').trim().split(/\s+/).filter(Boolean);

  // The saved game: the folder lives in memory and is copied to IndexedDB a moment after each
  // frame that committed the store (the game calls changed()), and again when the page is hidden
  // or left. Only the tab holding the lock writes; another tab plays on what it read at start.
  const save = {
    writer: false,
    ready: false,     // the saved game has been read
    timer: 0,
    busy: false,
    again: '',        // the reason of a flush asked for while one runs
    flushes: 0,       // completed copies to IndexedDB
    reason: '',       // of the last one: 'commit', 'hidden', 'pagehide' or 'ended'
    lastError: '',
    changed() {
      if (!this.writer || this.timer) return;
      this.timer = setTimeout(() => { this.timer = 0; this.flush('commit'); }, FLUSH_DELAY_MS);
    },
    flush(reason) {
      if (!this.writer || !this.ready) return;
      if (this.timer) { clearTimeout(this.timer); this.timer = 0; }
      if (this.busy) { this.again = reason; return; }
      this.busy = true;
      // The copy takes every file of the folder between two frames, so it is a committed state.
      FS.syncfs(false, (err) => {
        this.busy = false;
        if (err) {
          // Said once on the page; every later commit tries again.
          if (!this.lastError) say('Progress could not be saved in this browser (' + (err.message || err) + '); still trying.');
          this.lastError = String(err.message || err);
        } else {
          this.flushes++;
          this.reason = reason;
        }
        if (this.again) { const next = this.again; this.again = ''; this.flush(next); }
      });
    },
    // Nothing waiting and nothing running: what the game has committed is on IndexedDB.
    settled() { return !this.timer && !this.busy && !this.again; },
  };

  // The lock is waited for a moment: on a reload the page before may still hold it while this
  // one starts. A tab that did not get it is told when the other one has gone.
  const LOCK = 'skykin-save';
  const LOCK_WAIT_MS = 1500;
  function lockThenStart(start) {
    if (!navigator.locks) { save.writer = true; start(); return; }
    const wait = typeof AbortSignal.timeout === 'function' ? { signal: AbortSignal.timeout(LOCK_WAIT_MS) }
                                                           : { ifAvailable: true };
    let started = false;
    navigator.locks.request(LOCK, wait, (lock) => {
      save.writer = !!lock;
      started = true;
      start();
      // Held while this page lives.
      return lock ? new Promise(() => {}) : undefined;
    }).catch((e) => {
      if (started) throw e;
      save.writer = false;
      started = true;
      start();
      navigator.locks.request(LOCK, () => {
        say('The other Skykin tab has closed: reload this one to save your progress here.');
      });
    });
  }

  window.Module = {
    canvas,
    arguments: args,
    noInitialRun: false,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, '…');
    },
    preRun: [() => {
      ENV.SKYKIN_ASSETS = '/assets';
      ENV.SKYKIN_DATA_DIR = SAVE_DIR;
      FS.mkdir(SAVE_DIR);
      FS.mount(IDBFS, {}, SAVE_DIR);
      Module.addRunDependency('saved-game');
      FS.syncfs(true, (err) => {
        if (err) console.warn('skykin: reading the saved game failed:', err);
        save.ready = true;
        Module.removeRunDependency('saved-game');
      });
    }],
    onRuntimeInitialized() {
      overlay.style.display = 'none';
      canvas.focus();
      if (!save.writer)
        say('Skykin is open in another tab: this one plays but does not save ' +
            '(close the other tab and reload this one to save here).');
      // The store made at the first start is written before any frame commits.
      setTimeout(() => save.changed(), 0);
    },
    // The game's loop has ended (it failed to load a scene, or quit): the page says so.
    onGameEnded() {
      window.skykin.stopped = 'the game has ended';
      save.flush('ended');
      fail('The game has ended. Reload the page to play again.');
    },
    onAbort(what) {
      window.skykin.stopped = String(what);
      fail('Skykin stopped: ' + what);
    },
  };
  Module.skykinSave = save;
  window.skykin = {
    save,
    status() {
      if (!Module.calledRun || !Module._skykin_page_status) return null;
      return JSON.parse(Module.UTF8ToString(Module._skykin_page_status()));
    },
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') save.flush('hidden');
  });
  window.addEventListener('pagehide', () => save.flush('pagehide'));
  // Keys and taps belong to the game, not to the page's scrolling.
  window.addEventListener('keydown', (e) => {
    if (['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Tab'].includes(e.code)) e.preventDefault();
  });

  // A phone shows its keyboard only for a text field of the page, so a tap on one of the game's
  // input fields focuses a hidden one over it, and what is typed there goes on to the game as key
  // presses (a character each, Backspace, Enter). A space stays in the field, so that Backspace
  // has something to delete even when nothing is typed yet.
  const keys = document.getElementById('keys');
  function sendKey(type, init) {
    window.dispatchEvent(new KeyboardEvent(type, Object.assign({ bubbles: true, cancelable: true }, init)));
  }
  function gameFieldAt(x, y) {
    const st = window.skykin.status();
    return st && st.widgets.find((w) => w.kind === 'input' &&
      x >= w.box[0] && x <= w.box[0] + w.box[2] && y >= w.box[1] && y <= w.box[1] + w.box[3]);
  }
  canvas.addEventListener('touchend', (e) => {
    const t = e.changedTouches[0];
    const field = t && gameFieldAt(t.clientX, t.clientY);
    if (!field) { keys.blur(); return; }
    Object.assign(keys.style, { left: field.box[0] + 'px', top: field.box[1] + 'px',
                                width: field.box[2] + 'px', height: field.box[3] + 'px' });
    keys.value = ' ';
    keys.focus({ preventScroll: true });
  });
  keys.addEventListener('input', () => {
    if (keys.value.length < 1) {
      sendKey('keydown', { key: 'Backspace', code: 'Backspace', keyCode: 8, which: 8 });
      sendKey('keyup', { key: 'Backspace', code: 'Backspace', keyCode: 8, which: 8 });
    } else {
      for (const ch of keys.value.slice(1)) {
        const c = ch.codePointAt(0);
        sendKey('keypress', { key: ch, charCode: c, which: c });
      }
    }
    keys.value = ' ';
  });
  keys.addEventListener('keydown', (e) => {
    // Enter reaches the game through the window on its own; the keyboard goes away with it.
    if (e.key === 'Enter') setTimeout(() => keys.blur(), 0);
  });

  lockThenStart(() => {
    const s = document.createElement('script');
    s.src = 'skykin.js';
    s.onerror = () => fail('Could not load skykin.js.');
    document.body.appendChild(s);
  });
})();
