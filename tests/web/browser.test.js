// The web build in Debian's chromium, as a phone would run it: the first
// frame, a held and lifted finger, the progress across a reload, and a real
// screenshot of the HUD.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { startBrowser, phonePage, firstFrame, status, touch, waitFor } = require('./browser.js');
const { decodePng } = require('./png.js');

const webBuild = process.env.TRUCKGAME_WEB_BUILD || path.resolve(__dirname, '../../build-web');

// The HUD's own colours: the level pill, the coin and the throttle gauge.
const hudColours = { levelPill: [0xff, 0x8c, 0x1a], coin: [0xff, 0xc3, 0x00], gauge: [0x51, 0xcf, 0x66] };

function pixelsNear(image, [r, g, b], tolerance = 24) {
  let n = 0;
  const p = image.pixels;
  for (let i = 0; i < p.length; i += 4)
    if (Math.abs(p[i] - r) <= tolerance && Math.abs(p[i + 1] - g) <= tolerance && Math.abs(p[i + 2] - b) <= tolerance) n++;
  return n;
}

test('the web build in a phone-sized headless browser', async t => {
  const session = await startBrowser(webBuild);
  t.after(() => session.close());
  // Level 1 from its start, so the run begins in Prepare.
  const levelUrl = session.url + '?args=--scene%201';
  let page = await phonePage(session.browser, 360, 640, 2);

  await t.test('reaches its first frame with the saved progress loaded', async () => {
    await page.goto(session.url);
    await firstFrame(page);
    const s = await waitFor(page, s => s.sceneName === 'Start' && s.store.TimesLaunched === 1);
    assert.strictEqual(s.store.Level, 1);
    const canvas = await page.evaluate('[Module.canvas.width, Module.canvas.height]');
    assert.deepStrictEqual(canvas, [720, 1280], 'the canvas fills the screen at its pixel ratio');
    // A hidden tab is a phone going to the background: the store is written at once.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction('!Module.userdata.syncing', { polling: 50 });
  });

  await t.test('a held finger starts the run and raises the speed; lifting it brakes', async () => {
    await page.goto(levelUrl);
    await firstFrame(page);
    await waitFor(page, s => s.sceneName === 'Level01' && s.state === 'Prepare');
    await touch(page, 'touchStart', 180, 420);
    const moving = await waitFor(page, s => s.state === 'Playing' && s.speed > 1);
    // The frame rate of software WebGL is low and uneven: wait on the game's own clock.
    const faster = await waitFor(page, s => s.seconds > moving.seconds + 1);
    assert.ok(faster.speed > moving.speed, `the speed did not rise while held: ${moving.speed} then ${faster.speed}`);
    await touch(page, 'touchEnd');
    const lifted = await status(page);
    const braked = await waitFor(page, s => s.seconds > lifted.seconds + 1.5);
    assert.ok(braked.speed < lifted.speed, `lifting did not brake: ${lifted.speed} then ${braked.speed}`);
  });

  await t.test('a screenshot is not blank and shows the HUD', async () => {
    const held = await status(page);
    await touch(page, 'touchStart', 180, 420);  // the throttle gauge fills while the finger is down
    await waitFor(page, s => s.seconds > held.seconds + 1);
    const image = decodePng(await page.screenshot({ type: 'png' }));
    await touch(page, 'touchEnd');
    assert.strictEqual(image.width, 720);
    const distinct = new Set();
    for (let i = 0; i < image.pixels.length; i += 4 * 97) distinct.add(image.pixels.readUInt32BE(i));
    assert.ok(distinct.size > 50, `only ${distinct.size} colours: the frame is blank`);
    for (const [part, colour] of Object.entries(hudColours))
      assert.ok(pixelsNear(image, colour) > 100, `no ${part} colour on screen`);
  });

  await t.test('a hidden tab pauses the run, as a phone going to the background does', async () => {
    const setHidden = hidden => page.evaluate(h => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const away = await status(page);
    await setHidden(false);
    await new Promise(r => setTimeout(r, 1000));
    // Back in front the pause card waits for the player: the run's clock stands still.
    assert.strictEqual((await status(page)).seconds, away.seconds);
  });

  await t.test('turning the phone resizes the canvas', async () => {
    await page.setViewport({ width: 640, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.waitForFunction('Module.canvas.width === 1280 && Module.canvas.height === 720', { polling: 50 });
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.waitForFunction('Module.canvas.width === 720 && Module.canvas.height === 1280', { polling: 50 });
  });

  await t.test('the progress written before a reload is there after it', async () => {
    const before = await status(page);
    await page.goto(session.url);
    await firstFrame(page);
    const after = await waitFor(page, s => s.sceneName === 'Start' && s.store.TimesLaunched >= 1);
    assert.strictEqual(after.store.TimesLaunched, 2, 'the launch counted before the reload was lost');
    assert.strictEqual(after.store.Level, before.store.Level);
    assert.strictEqual(after.store.Money, before.store.Money);
  });

  await t.test('offline, the page starts from its stored copy', async () => {
    await page.waitForFunction('navigator.serviceWorker.controller !== null', { polling: 100 });
    await page.setOfflineMode(true);
    try {
      await page.reload();
      await firstFrame(page);
    } finally {
      await page.setOfflineMode(false);
    }
  });

  await t.test('a second tab runs with saving off and says why', async () => {
    const second = await phonePage(session.browser, 360, 640, 2);
    await second.goto(levelUrl);
    await firstFrame(second);
    const problem = await second.evaluate('Module.userdata.problem');
    assert.match(problem, /another tab/);
    await second.close();
  });

  await t.test('a browser that keeps no storage runs the game with saving off', async () => {
    const private_ = await phonePage(session.browser, 360, 640, 2);
    await private_.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
    await private_.goto(session.url);
    await firstFrame(private_);
    assert.match(await private_.evaluate('Module.userdata.problem'), /storage cannot be opened/);
    await private_.close();
  });
});
