// Debian's chromium, headless, with software WebGL2, driven by puppeteer-core
// (which never downloads a browser), and the web build served on 127.0.0.1.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../scripts/web/serve.js');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path; scripts/web/setup.sh installs Debian\'s)');
}

async function startBrowser(webBuild) {
  const server = await new Promise(resolve => serve(webBuild, 0, (s, url) => resolve({ s, url })));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'truckgame-chromium-'));
  const args = ['--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  // Chromium will not start as root with its sandbox on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile,
                                           ignoreDefaultArgs: ['--enable-automation'] });
  return {
    browser,
    url: server.url,
    async close() {
      await browser.close();
      server.s.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A phone's screen: portrait, touch, the device pixel ratio given.
async function phonePage(browser, width, height, ratio) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  page.log = [];
  page.on('console', m => page.log.push(m.text()));
  page.on('pageerror', e => page.log.push('page error: ' + e.message));
  return page;
}

async function firstFrame(page, timeout = 30000) {
  await page.waitForFunction('window.Module && Module.firstFrameAt > 0', { timeout, polling: 50 });
  return page.evaluate('Module.firstFrameAt');
}

const status = page => page.evaluate('Module.gameStatus()');

// Real touch events through the DevTools protocol, as a phone's screen sends them.
async function touch(page, type, x, y) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}

async function waitFor(page, test, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const s = await status(page);
    if (test(s)) return s;
    if (Date.now() > until) throw new Error('gave up waiting; the game reports ' + JSON.stringify(s));
    await new Promise(r => setTimeout(r, 100));
  }
}

module.exports = { startBrowser, phonePage, firstFrame, status, touch, waitFor };
