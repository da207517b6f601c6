// The page around the game: the loading bar, the WebGL 2 check, the full-screen button, the
// command line from ?args=, and the saved game on IndexedDB (one writing tab at a time).
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('overlay');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const SAVE_DIR = '/save';

  function fail(text) {
    overlay.style.display = 'flex';
    document.getElementById('bar').style.display = 'none';
    status.textContent = text;
  }
  function say(text) {
    notice.textContent = text;
    notice.style.display = 'block';
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('Skykin needs WebGL 2, which this browser does not offer (or has turned off). ' +
         'Try a current Firefox, Chrome, Edge or Safari with hardware acceleration on.');
    return;
  }

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });

  const query = new URLSearchParams(location.search);
  const args = (query.get('args') || 'play').trim().split(/\s+/).filter(Boolean);

  // The saved game: the folder is on IndexedDB; a change to it is written back within a second
  // (a frame that commits marks the file changed), and again when the page is hidden or left.
  const save = {
    writer: false,
    busy: false,
    again: false,
    seen: '',
    stamp() {
      try {
        return FS.readdir(SAVE_DIR).filter((n) => n !== '.' && n !== '..').map((n) => {
          const s = FS.stat(SAVE_DIR + '/' + n);
          return n + ':' + s.mtime.getTime() + ':' + s.size;
        }).join(',');
      } catch (e) {
        return '';
      }
    },
    flush(force) {
      if (!this.writer) return;
      const now = this.stamp();
      if (!force && now === this.seen) return;
      if (this.busy) { this.again = true; return; }
      this.busy = true;
      this.seen = now;
      FS.syncfs(false, (err) => {
        this.busy = false;
        if (err) console.warn('skykin: saving to IndexedDB failed:', err);
        Module.savedSyncs = (Module.savedSyncs || 0) + 1;
        if (this.again) { this.again = false; this.flush(false); }
      });
    },
  };

  function lockThenStart(start) {
    if (!navigator.locks) { save.writer = true; start(); return; }
    navigator.locks.request('skykin-save', { ifAvailable: true }, (lock) => {
      save.writer = !!lock;
      start();
      // Held while this page lives.
      return lock ? new Promise(() => {}) : undefined;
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
        save.seen = save.stamp();
        Module.removeRunDependency('saved-game');
      });
    }],
    onRuntimeInitialized() {
      overlay.style.display = 'none';
      canvas.focus();
      // The canvas takes the window's size; SDL follows the window from here on.
      window.dispatchEvent(new Event('resize'));
      if (!save.writer)
        say('Skykin is open in another tab: this one plays but does not save.');
      setInterval(() => save.flush(false), 500);
    },
    onAbort(what) {
      fail('Skykin stopped: ' + what);
    },
  };
  Module.skykinSave = save;
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') save.flush(true);
  });
  window.addEventListener('pagehide', () => save.flush(true));
  // Keys and taps belong to the game, not to the page's scrolling.
  window.addEventListener('keydown', (e) => {
    if (['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Tab'].includes(e.code)) e.preventDefault();
  });

  lockThenStart(() => {
    const s = document.createElement('script');
    s.src = 'skykin.js';
    s.onerror = () => fail('Could not load skykin.js.');
    document.body.appendChild(s);
  });
})();
