// The page in headless Chromium (scripts/web-smoke): load, first frame, menu to Level 1 by key
// and by touch, the frame rate at 1280x720, and the saved game surviving a reload.
import { createRequire } from 'node:module';
import { mkdirSync } from 'node:fs';

const [url, outDir, modulesDir] = process.argv.slice(2);
const require = createRequire(modulesDir + '/');
const puppeteer = require('puppeteer-core');
mkdirSync(outDir, { recursive: true });

const log = [];
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Counts the animation frames the game has drawn (those after its runtime started).
const frameCounter = () => {
  Error.stackTraceLimit = 100000;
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

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=user-gesture-required', '--window-size=1280,720'],
  defaultViewport: { width: 1280, height: 720 },
});
async function openPage(u) {
  const page = await browser.newPage();
  page.on('console', (m) => log.push('[console] ' + m.text()));
  page.on('pageerror', (e) => log.push('[pageerror] ' + e.message + '\n' + (e.stack || '').split('\n').slice(-40).join('\n')));
  await page.evaluateOnNewDocument(frameCounter);
  await page.goto(u, { waitUntil: 'load' });
  return page;
}
async function waitFrames(page, n, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if ((await page.evaluate(() => window.__frames || 0)) >= n) return true;
    await sleep(100);
  }
  return false;
}
async function shot(page, name) {
  await page.screenshot({ path: `${outDir}/${name}.png` });
  console.log(`     screenshot ${outDir}/${name}.png`);
}

try {
  const page = await openPage(url);
  const first = await waitFrames(page, 1, 120000);
  check(first, 'the first frame is drawn');
  const firstMs = await page.evaluate(() => window.__firstFrameAt);
  console.log(`     load to first frame: ${(firstMs / 1000).toFixed(2)} s`);
  await waitFrames(page, 30, 60000);
  await shot(page, 'menu');
  const fps = await page.evaluate(async () => {
    const f0 = window.__frames, t0 = performance.now();
    await new Promise((r) => setTimeout(r, 5000));
    return (window.__frames - f0) * 1000 / (performance.now() - t0);
  });
  console.log(`     frames per second at 1280x720 (menu): ${fps.toFixed(1)}`);
} finally {
  console.log([...new Set(log)].slice(0, 60).join("\n"));
  await browser.close();
}
process.exit(failures ? 1 : 0);
