'use strict';
// Plays the web build in a real headless Chromium: the page, touch steering, a whole level, saves
// across a reload, and the figures the page is held to (printed, never asserted: they depend on
// the machine). Run by scripts/web_test.sh, which says where the site and the native game are.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { serveFolder } = require('./static_server');

const SITE = process.env.HR_WEB_SITE;
const NATIVE_GAME = process.env.HR_NATIVE_GAME;
const CHROMIUM = process.env.HR_CHROMIUM || '/usr/bin/chromium';
const SOURCE_DIR = path.resolve(__dirname, '..', '..');

// Software WebGL 2 without a display: ANGLE over SwiftShader.
const CHROMIUM_ARGS = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-gpu-vsync'];
// The phone-sized screen every test plays on.
const SCREEN = { width: 540, height: 960 };
const SCREEN_QUERY = `${SCREEN.width}x${SCREEN.height}`;
// A level of layout 1 ends about 42 s after its start (see the seed-1 events); real-time frames
// give it room for a slow machine.
const LEVEL_TIMEOUT_MS = 150_000;

let server;
let browser;
const figures = [];

before(async () => {
  assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), `no site in ${SITE}`);
  server = await serveFolder(SITE);
  browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  for (const line of figures) console.log(`# ${line}`);
});

/** A fresh browser profile (its own IndexedDB) with a phone's touch screen. */
async function newPhone() {
  return browser.newContext({ viewport: SCREEN, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
}

/** Opens the page with `query` in `context`; console errors are kept on the page for failures. */
async function openGame(context, query) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => page.consoleLines.push(`pageerror: ${error.message}`));
  await page.goto(server.url + 'index.html' + query);
  return page;
}

function explain(page) {
  return page.consoleLines.slice(-20).join('\n');
}

async function waitForFirstFrame(page, timeoutMs = 60_000) {
  await page.waitForFunction(() => window.hammerRun && window.hammerRun.firstFrameMs !== null,
    null, { timeout: timeoutMs }).catch((error) => {
    throw new Error(`no frame shown: ${error.message}\n${explain(page)}`);
  });
  return page.evaluate(() => window.hammerRun.firstFrameMs);
}

async function readEvents(page, file) {
  const text = await page.evaluate((f) => window.hammerRun.readFile(f), file);
  if (!text) return [];
  return text.split('\n').filter((line) => line.trim() !== '').map((line) => JSON.parse(line));
}

/** Polls the events file until one event passes `wanted`; that event. */
async function waitForEvent(page, file, wanted, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = (await readEvents(page, file)).find(wanted);
    if (found) return found;
    if (Date.now() > deadline) {
      const seen = (await readEvents(page, file)).map((e) => e.type).join(' ');
      throw new Error(`no such event within ${timeoutMs} ms; seen: ${seen}\n${explain(page)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// Both pictures are decoded and shrunk by the browser itself, so no image library is needed:
// each PNG (as base64) becomes a small grid of RGB bytes.
async function shrinkPngs(page, pngs, width, height) {
  return page.evaluate(async ({ images, w, h }) => {
    const out = [];
    for (const base64 of images) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(w, h);
      const context = canvas.getContext('2d');
      context.imageSmoothingQuality = 'high';
      context.drawImage(bitmap, 0, 0, w, h);
      const rgba = context.getImageData(0, 0, w, h).data;
      const rgb = [];
      for (let i = 0; i < rgba.length; i += 4) rgb.push(rgba[i], rgba[i + 1], rgba[i + 2]);
      out.push(rgb);
    }
    return out;
  }, { images: pngs.map((png) => png.toString('base64')), w: width, h: height });
}

function meanAbsoluteDifference(a, b) {
  assert.equal(a.length, b.length);
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += Math.abs(a[i] - b[i]);
  return sum / a.length;
}

function standardDeviation(values) {
  const mean = values.reduce((s, v) => s + v, 0) / values.length;
  return Math.sqrt(values.reduce((s, v) => s + (v - mean) ** 2, 0) / values.length);
}

function nativeScreenshot(seconds) {
  assert.ok(NATIVE_GAME && fs.existsSync(NATIVE_GAME), `no native game at ${NATIVE_GAME}`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hr-web-native-'));
  const file = path.join(folder, 'native.png');
  const run = spawnSync(NATIVE_GAME, ['--autoplay', '--seed', '1', '--screen', SCREEN_QUERY,
    '--screenshot', `${file}@${seconds}`, '--data-dir', path.join(folder, 'data')],
  { cwd: SOURCE_DIR, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, encoding: 'utf8' });
  assert.equal(run.status, 0, `native screenshot failed: ${run.stderr}`);
  const png = fs.readFileSync(file);
  fs.rmSync(folder, { recursive: true, force: true });
  return png;
}

describe('the page', () => {
  test('hands the query string over as the game command line, ignoring unknown keys', async () => {
    const context = await newPhone();
    try {
      const cases = [
        { query: '?autoplay&seed=1&levels=2', args: ['--autoplay', '--seed', '1', '--levels', '2'] },
        { query: '?autoplay=worse', args: ['--autoplay', 'worse'] },
        // A value is one argument, whatever it holds: never split, never run.
        { query: '?seed=1%20--levels%209', args: ['--seed', '1 --levels 9'] },
        { query: '?events=/data/e.jsonl&show-fps', args: ['--events', '/data/e.jsonl', '--show-fps'] },
        { query: '?eval=alert(1)&data-dir=/etc&seed=3', args: ['--seed', '3'] },
        { query: '?constructor=1&__proto__=2&toString=3&seed=4', args: ['--seed', '4'] },
      ];
      // A screen from the query is the game's; the page measures none of its own.
      {
        const page = await openGame(context, '?screen=270x480');
        assert.deepEqual(await page.evaluate(() => window.hammerRun.args),
          ['--screen', '270x480', '--data-dir', '/data']);
        await page.close();
      }
      for (const c of cases) {
        // Headless and no game time: the run ends at once and only the arguments matter.
        const page = await openGame(context, c.query + '&headless&seconds=0');
        const args = await page.evaluate(() => window.hammerRun.args);
        // The page adds the screen it measured and the folder it keeps in IndexedDB.
        const expected = [...c.args, '--headless', '--seconds', '0', '--screen', SCREEN_QUERY,
          '--data-dir', '/data'];
        assert.deepEqual(args, expected, c.query);
        await page.close();
      }
      const page = await openGame(context, '?eval=alert(1)&headless&seconds=0');
      await page.waitForFunction(() => window.hammerRun);
      assert.ok(page.consoleLines.some((l) => l.startsWith('warning:') && l.includes('"eval"')),
        explain(page));
      await page.close();
    } finally {
      await context.close();
    }
  });

  test('says WebGL 2 is missing instead of starting the game without it', async () => {
    const noGl = await chromium.launch({ executablePath: CHROMIUM,
      args: ['--headless=new', '--no-sandbox', '--disable-3d-apis'] });
    try {
      const page = await noGl.newPage();
      const scripts = [];
      page.on('request', (request) => scripts.push(request.url()));
      await page.goto(server.url + 'index.html?autoplay');
      const status = await page.locator('#status').textContent();
      assert.match(status, /WebGL 2/);
      assert.ok(await page.locator('#status').isVisible());
      assert.ok(!scripts.some((url) => url.endsWith('hammer-run.js')), scripts.join(' '));
    } finally {
      await noGl.close();
    }
  });

  test('copies the profile out once at a time: a burst of saves costs two copies', async () => {
    const context = await newPhone();
    try {
      const page = await openGame(context, '?headless&seconds=0');
      await page.waitForFunction(() => window.hammerRun.mainReturned !== null);
      await page.evaluate(() => window.hammerRun.whenSynced());
      const copies = await page.evaluate(async () => {
        const before = window.hammerRun.syncs;
        // What the game calls after each write of settings.json.
        for (let i = 0; i < 5; ++i) Module.hrAfterDurableSave();
        await window.hammerRun.whenSynced();
        return window.hammerRun.syncs - before;
      });
      assert.equal(copies, 2);
    } finally {
      await context.close();
    }
  });

  test('draws the same picture as the native game at the same moment', async () => {
    const seconds = 2;
    const context = await newPhone();
    try {
      const page = await openGame(context,
        `?autoplay&seed=1&screen=${SCREEN_QUERY}&screenshot=/tmp/web.png@${seconds}`);
      // A screenshot run plays its frames inside main, so main has returned once it is done.
      await page.waitForFunction(() => window.hammerRun.mainReturned !== null, null,
        { timeout: 60_000 }).catch((error) => { throw new Error(`${error.message}\n${explain(page)}`); });
      assert.equal(await page.evaluate(() => window.hammerRun.mainReturned), 0, explain(page));
      const web = Buffer.from(await page.evaluate(() => {
        const bytes = Module.FS.readFile('/tmp/web.png');
        let text = '';
        for (const b of bytes) text += String.fromCharCode(b);
        return btoa(text);
      }), 'base64');
      const [native, own] = await shrinkPngs(page, [nativeScreenshot(seconds), web], 54, 96);
      // Two software rasterisers (Mesa natively, SwiftShader here) differ in edges and filtering:
      // under one level on average at the same moment. Half a second off is 13 levels, another
      // autoplay policy at the same time 27, so 5 leaves room for driver noise and catches a
      // wrong frame, a missing layer or a moved camera.
      const difference = meanAbsoluteDifference(native, own);
      figures.push(`the browser's picture at ${seconds} s against the native one: mean absolute ` +
        `difference ${difference.toFixed(2)} of 255 (54x96)`);
      assert.ok(standardDeviation(own) > 20, "the browser's picture looks blank");
      assert.ok(difference < 5, `the browser's picture differs by ${difference}`);
    } finally {
      await context.close();
    }
  });
});

describe('playing', () => {
  test('a touch drag steers the runner into the doorway it aims at', async () => {
    for (const side of ['left', 'right']) {
      const context = await newPhone();
      try {
        const page = await openGame(context, `?seed=1&events=/tmp/e.jsonl`);
        await waitForFirstFrame(page);
        await waitForEvent(page, '/tmp/e.jsonl', (e) => e.type === 'door_shown', 30_000);
        const touch = await context.newCDPSession(page);
        const y = SCREEN.height * 0.7;
        const from = SCREEN.width * 0.5;
        const to = SCREEN.width * (side === 'left' ? 0.15 : 0.85);
        const point = (x) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
        await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
        for (let i = 1; i <= 12; ++i) {
          await touch.send('Input.dispatchTouchEvent',
            { type: 'touchMove', touchPoints: point(from + ((to - from) * i) / 12) });
          await page.waitForTimeout(16);
        }
        await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        const doorway = await waitForEvent(page, '/tmp/e.jsonl',
          (e) => e.type === 'doorway' && e.door >= 0, 30_000);
        assert.equal(doorway.side, side, JSON.stringify(doorway));
      } finally {
        await context.close();
      }
    }
  });

  test('a hidden page stops the game and copies the profile out; shown again, a tap plays on',
    async () => {
      const context = await newPhone();
      try {
        const page = await openGame(context, '?autoplay&seed=1&events=/tmp/e.jsonl');
        await waitForFirstFrame(page);
        await waitForEvent(page, '/tmp/e.jsonl', (e) => e.type === 'level_started', 30_000);
        // Headless Chromium never hides a page by itself; the page is told the way a browser
        // tells it when the tab goes to the background.
        const setVisibility = (state) => page.evaluate((s) => {
          Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
          Object.defineProperty(document, 'hidden', { value: s === 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        }, state);
        const syncsBefore = await page.evaluate(() => window.hammerRun.syncs);
        await setVisibility('hidden');
        // Autoplay goes through its first doorway 1.8 s of game time after the start.
        await page.waitForTimeout(4000);
        const whileHidden = await readEvents(page, '/tmp/e.jsonl');
        assert.ok(!whileHidden.some((e) => e.type === 'doorway'),
          `the game played on while hidden: ${JSON.stringify(whileHidden.at(-1))}`);
        await page.evaluate(() => window.hammerRun.whenSynced());
        assert.ok(await page.evaluate(() => window.hammerRun.syncs) > syncsBefore);
        await setVisibility('visible');
        // Back on screen the game waits under its "tap to continue" overlay, as after any pause.
        await page.waitForTimeout(2000);
        const beforeTap = await readEvents(page, '/tmp/e.jsonl');
        assert.ok(!beforeTap.some((e) => e.type === 'doorway'),
          'the game went on before the player tapped to continue');
        const box = await page.locator('#canvas').boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        await waitForEvent(page, '/tmp/e.jsonl', (e) => e.type === 'doorway', 30_000);
      } finally {
        await context.close();
      }
    });

  test('autoplay finishes a level with the phone buzzing, and a reload keeps the gold it won', async () => {
    const context = await newPhone();
    // Headless Chromium has nothing to vibrate; the page's calls are counted instead.
    await context.addInitScript(() => {
      window.vibrations = [];
      navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
    });
    try {
      const page = await openGame(context, `?autoplay&seed=1&screen=${SCREEN_QUERY}&events=/tmp/e.jsonl`);
      const firstFrameMs = await waitForFirstFrame(page);
      figures.push(`first frame ${firstFrameMs.toFixed(0)} ms after navigation (localhost, ` +
        `${SCREEN_QUERY}, software WebGL)`);
      const fps = await page.evaluate(() => new Promise((resolve) => {
        const start = performance.now();
        let frames = 0;
        const count = () => {
          ++frames;
          if (performance.now() - start < 4000) requestAnimationFrame(count);
          else resolve((frames * 1000) / (performance.now() - start));
        };
        requestAnimationFrame(count);
      }));
      figures.push(`${fps.toFixed(1)} fps over 4 s of autoplay at ${SCREEN_QUERY}`);
      // What the page shows, as the browser composites it: blank would be one colour all over.
      const canvasPng = await page.locator('#canvas').screenshot();
      // HR_WEB_PICTURE=FILE keeps this frame (the README's browser picture comes from here).
      if (process.env.HR_WEB_PICTURE) fs.writeFileSync(process.env.HR_WEB_PICTURE, canvasPng);
      const [shown] = await shrinkPngs(page, [canvasPng], 54, 96);
      assert.ok(standardDeviation(shown) > 20, 'the canvas on the page looks blank');

      const finished = await waitForEvent(page, '/tmp/e.jsonl',
        (e) => e.type === 'level_finished', LEVEL_TIMEOUT_MS);
      assert.equal(finished.completed, true, JSON.stringify(finished));
      // Goods picked up buzz the phone briefly.
      const vibrations = await page.evaluate(() => window.vibrations);
      assert.ok(vibrations.length > 0 && vibrations.every((ms) => ms === 15), `${vibrations}`);
      const credited = await waitForEvent(page, '/tmp/e.jsonl', (e) => e.type === 'gold', 30_000);
      assert.ok(credited.gold > 0, JSON.stringify(credited));
      await page.evaluate(() => window.hammerRun.whenSynced());

      await page.goto(server.url + 'index.html?seed=1');
      await waitForFirstFrame(page);
      const saved = JSON.parse(await page.evaluate(() => window.hammerRun.readFile('/data/settings.json')));
      assert.equal(saved.gold, credited.gold, JSON.stringify(saved));
    } finally {
      await context.close();
    }
  });
});
