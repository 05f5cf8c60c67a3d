// Browser tests of the web build: Debian's Chromium in phone emulation (portrait 390x844, touch,
// mobile) plays the built folder served on 127.0.0.1, the way a player's phone would. The game
// is read through its read-only debug views (Module.lanerushState, Module.lanerushScreenPoint,
// frontend/web_page.h); it is driven only the way a player drives it: taps and held touches on the
// canvas, device-motion events, reloads.
//
// Environment: LANERUSH_CHROMIUM (the browser), LANERUSH_WEB_DIR (the built folder),
// LANERUSH_DESKTOP_REPLAY and LANERUSH_DESKTOP_SUMMARY (a desktop run's replay), all set by
// tests/web/run. Prints one line per test and closes with "N passed, N failed".
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { chromium } = require("playwright-core");

const kWebDir = process.env.LANERUSH_WEB_DIR;
const kChromium = process.env.LANERUSH_CHROMIUM;
// A replay file and the summary of the run it recorded, written by the desktop game.
const kDesktopReplay = process.env.LANERUSH_DESKTOP_REPLAY;
const kDesktopSummary = process.env.LANERUSH_DESKTOP_SUMMARY;
const kViewport = { width: 390, height: 844 };
const kDeadlineMs = 480 * 1000;  // a guard against a hung page: the suite takes 3-4 minutes on two cores
const kStarted = Date.now();
// A fixed seed repeats the traffic; no house ads, so no card covers the screen between runs.
const kQuery = "?seed=7&ads=fill=none";
// The phone that steers by touch alone to 2 km: straight onto the highway with the seed's traffic,
// the built-in driver advising which pedal and steer zone to hold (and driving nothing), each
// frame run by the test (&clock=stepped). Drawing is most of a frame's cost in a browser that
// draws in software (about 18 ms a frame on two cores, against 2 ms for the rest), so the run
// draws every tenth frame, with the 3D scene at low resolution; the game runs the same.
const kSteppedTouchQuery = "?scene=highway&seed=7&ads=fill=none&advise=touch&clock=stepped&quality=low";
const kDrawEvery = 10;  // frames
// Where a stepped run's fingers go: the pedals low on the screen, the steer zones above them.
const kFingerSpots = {
  accelerator: { id: 1, x: kViewport.width * 0.78, y: kViewport.height * 0.85 },
  brake: { id: 2, x: kViewport.width * 0.22, y: kViewport.height * 0.85 },
  left: { id: 3, x: kViewport.width * 0.25, y: kViewport.height * 0.32 },
  right: { id: 4, x: kViewport.width * 0.75, y: kViewport.height * 0.32 },
};
const kTwoKilometresDeadlineMs = 150 * 1000;

// ---------------------------------------------------------------------------------------------
// A static server for the built folder, on a free port of 127.0.0.1 (a secure origin for the
// browser, so motion sensors and the service worker are allowed).

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
};

function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405).end();
      return;
    }
    let file;
    try {
      const urlPath = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
      file = path.resolve(root, "." + (urlPath.endsWith("/") ? urlPath + "index.html" : urlPath));
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      response.end(request.method === "HEAD" ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// ---------------------------------------------------------------------------------------------
// A reader for the PNG screenshots Chromium writes (8-bit RGB or RGBA, not interlaced).

function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const parts = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6))
        throw new Error(`screenshot PNG of an unexpected kind (depth ${data[8]}, colour ${data[9]})`);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      parts.push(data);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x)
      for (let c = 0; c < 3; ++c) rgb[(y * width + x) * 3 + c] = line[x * channels + c];
    previous = line;
  }
  return { width, height, rgb };
}

// Colour statistics of a rectangle of the picture (CSS pixels of a 1x screenshot).
function regionStats(picture, x0, y0, x1, y1) {
  const colours = new Set();
  let sum = 0, sumSquares = 0, count = 0, red = 0, green = 0, blue = 0;
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(picture.height, y1); ++y) {
    for (let x = Math.max(0, Math.floor(x0)); x < Math.min(picture.width, x1); ++x) {
      const i = (y * picture.width + x) * 3;
      const r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
      colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      const luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
      sum += luminance;
      sumSquares += luminance * luminance;
      red += r;
      green += g;
      blue += b;
      ++count;
    }
  }
  const mean = count ? sum / count : 0;
  const n = Math.max(count, 1);
  return {
    colours: colours.size,
    mean: Math.round(mean),
    spread: count ? Math.round(Math.sqrt(Math.max(0, sumSquares / count - mean * mean))) : 0,
    rgb: [Math.round(red / n), Math.round(green / n), Math.round(blue / n)],
  };
}

// What is wrong with a picture of a run, or null when it shows the road, the car and the display:
// the display up top, the car in the middle of the road, grey asphalt with white lane markings.
async function roadProblem(phone, picture, state) {
  if (state.scene !== "highway" || state.hasCrashed) return "the run is not going on";
  const whole = regionStats(picture, 0, 0, picture.width, picture.height);
  if (!(whole.colours > 40 && whole.spread > 12)) return `the picture is blank (${whole.colours} colours, spread ${whole.spread.toFixed(1)})`;
  const speed = await phone.cssPointOf("VornSpeed");
  if (!speed) return "the speed display is not on screen";
  const speedArea = regionStats(picture, speed.x - 40, speed.y - 18, speed.x + 40, speed.y + 18);
  if (!(speedArea.spread > 25)) return `no text is drawn on the speed display (${JSON.stringify(speedArea)})`;
  if (!state.playerOnScreen) return "the player's car is not on screen";
  const car = await phone.toCss(state.playerOnScreen);
  const carArea = regionStats(picture, car.x - 50, car.y - 30, car.x + 50, car.y + 30);
  const roadTop = Math.min(car.y + 120, picture.height - 220);
  const road = regionStats(picture, 0, roadTop, picture.width, roadTop + 60);
  const [r, g, b] = road.rgb;
  if (!(Math.max(r, g, b) - Math.min(r, g, b) < 30 && road.mean > 50 && road.mean < 210))
    return `below the car the picture is not grey road (${JSON.stringify(road)})`;
  // White lane markings somewhere between the display and the pedals, beside the car.
  let marking = 0;
  for (let y = Math.round(speed.y + 60); y < picture.height - 200; ++y)
    for (let x = 0; x < picture.width; ++x) {
      if (Math.abs(x - car.x) < 90 && Math.abs(y - car.y) < 90) continue;
      const i = (y * picture.width + x) * 3;
      if (Math.min(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]) > 200) ++marking;
    }
  if (!(marking > 150)) return `no lane markings on the road (${marking} white pixels)`;
  const difference = carArea.rgb.reduce((sum, v, i) => sum + Math.abs(v - road.rgb[i]), 0);
  if (!(difference > 60 || carArea.spread > 25))
    return `where the car should be the picture looks like the road (${JSON.stringify(carArea)} against ${JSON.stringify(road)})`;
  return null;
}

// ---------------------------------------------------------------------------------------------
// Driving the page like a player.

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Phone {
  constructor(context, page, cdp) {
    this.context = context;
    this.page = page;
    this.cdp = cdp;
    this.errors = [];
    this.log = [];
    page.on("pageerror", (error) => this.errors.push(error.message));
    this.levels = [];  // [console level, text] of the game's log lines ("[info] ...")
    this.lines = [];   // the same of its own lines ("lanerush: ...")
    page.on("console", (message) => {
      this.log.push(message.text());
      if (this.log.length > 400) this.log.shift();
      if (/^\[(info|warning|error)\] /.test(message.text()) && this.levels.length < 400)
        this.levels.push([message.type(), message.text()]);
      if (/^lanerush: /.test(message.text()) && this.lines.length < 100) this.lines.push([message.type(), message.text()]);
    });
  }

  state() {
    return this.page.evaluate(() => (window.Module && Module.lanerushState ? Module.lanerushState() : null));
  }

  // A page opened with &clock=stepped: runs its next `frames` frames (each 1/60 s of game time),
  // drawn or not, and gives back the state as the last of them left it. Meanwhile the page runs
  // no frame.
  // Opens the stepped touch run (kSteppedTouchQuery) and waits until the page can be stepped.
  async startStepped(url) {
    await this.start(url + kSteppedTouchQuery);
    await this.page.waitForFunction(() => window.Module && typeof Module.lanerushStep === "function", null,
                                    { timeout: 40000 });
  }

  async step(frames = 1, drawn = true) {
    const reply = await this.cdp.send("Runtime.evaluate", {
      expression: `Module.lanerushStep(${Number(frames)}, ${Boolean(drawn)})`, awaitPromise: true, returnByValue: true,
    });
    if (reply.exceptionDetails) {
      const e = reply.exceptionDetails;
      throw new Error(`stepping the page failed: ${e.exception && e.exception.description ? e.exception.description : e.text}`);
    }
    return reply.result.value;
  }

  async waitFor(what, predicate, timeoutMs) {
    const end = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      last = await this.state();
      if (last && predicate(last)) return last;
      if (Date.now() > end) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}; last state ${JSON.stringify(last)}`);
      await sleep(100);
    }
  }

  // CSS pixels of the page for a point of the game's screen (pixels, origin bottom left).
  toCss(point) {
    return this.page.evaluate((p) => {
      const canvas = Module.canvas;
      const rect = canvas.getBoundingClientRect();
      return {
        x: rect.left + (p.x * rect.width) / canvas.width,
        y: rect.top + ((canvas.height - p.y) * rect.height) / canvas.height,
      };
    }, point);
  }

  // The CSS position of a game object on the screen, or null when it is not on screen.
  async cssPointOf(name) {
    const point = await this.page.evaluate((objectName) => Module.lanerushScreenPoint(objectName), name);
    return point ? this.toCss(point) : null;
  }

  // Waits until the object is on screen and has stopped moving (buttons slide in), then taps it.
  async tapObject(name, timeoutMs = 8000) {
    const end = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      const point = await this.cssPointOf(name);
      const state = await this.state();
      const frame = state ? state.frame : -1;
      const moved = !point || !last || Math.abs(point.x - last.x) >= 0.5 || Math.abs(point.y - last.y) >= 0.5;
      // At rest: in the same place after two more frames (on a slow page no frame may have run
      // between two looks, while the object is still on its way).
      if (!moved && frame >= last.frame + 2) {
        await this.page.touchscreen.tap(point.x, point.y);
        return point;
      }
      if (moved) last = point ? { x: point.x, y: point.y, frame } : null;
      if (Date.now() > end) throw new Error(`"${name}" did not come on screen and rest there within ${timeoutMs / 1000} s`);
      await sleep(150);
    }
  }

  async waitForObject(name, timeoutMs) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const point = await this.cssPointOf(name);
      if (point) return point;
      if (Date.now() > end) throw new Error(`"${name}" did not come on screen within ${timeoutMs / 1000} s`);
      await sleep(100);
    }
  }

  // Fingers held on the screen: a list of {id, x, y} in CSS pixels (empty: every finger lifted).
  // Fingers no longer listed are lifted, new ones put down and the others moved where they are
  // listed. Chromium takes a touch end or start as the change of exactly the fingers it names (a
  // touch end naming none lifts them all), and a finger left out of a touch move stays down.
  async setFingers(fingers) {
    const before = this.fingers || new Map();
    const after = new Map(fingers.map((f) => [f.id, { x: f.x, y: f.y, id: f.id }]));
    const lifted = [...before.values()].filter((p) => !after.has(p.id));
    const added = [...after.values()].filter((p) => !before.has(p.id));
    const moved = [...after.values()].filter((p) => before.has(p.id) && (before.get(p.id).x !== p.x || before.get(p.id).y !== p.y));
    // Sent at once: the browser takes them in order.
    const sent = [];
    const send = (type, touchPoints) => sent.push(this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints }));
    if (lifted.length > 0) send("touchEnd", after.size === 0 ? [] : lifted);
    if (moved.length > 0) send("touchMove", moved);
    if (added.length > 0) send("touchStart", added);
    this.fingers = after;
    await Promise.all(sent);
  }

  holdAccelerator() { return this.setFingers([{ id: 1, x: kViewport.width * 0.78, y: kViewport.height * 0.85 }]); }
  holdBrake() { return this.setFingers([{ id: 2, x: kViewport.width * 0.22, y: kViewport.height * 0.85 }]); }
  liftFingers() { return this.setFingers([]); }

  // A reading of the phone's motion sensor for a phone held up at 45 degrees and rolled so that
  // `tiltG` of gravity lies along the screen's x axis (+ = right edge down). The standard's sign
  // is the push that holds the phone up (so the right edge down reads a negative x); `asGravity`
  // sends gravity itself instead, as some browsers do.
  tilt(tiltG, asGravity = false) {
    return this.page.evaluate(([g, flip]) => {
      const upright = 9.81 * Math.sqrt(Math.max(0, 1 - g * g)) * Math.SQRT1_2;
      const sign = flip ? -1 : 1;
      const reading = { x: sign * -g * 9.81, y: sign * upright, z: sign * upright };
      let event;
      try {
        event = new DeviceMotionEvent("devicemotion", { accelerationIncludingGravity: reading, interval: 16 });
      } catch (e) {
        event = new Event("devicemotion");
        Object.defineProperty(event, "accelerationIncludingGravity", { value: reading });
      }
      window.dispatchEvent(event);
    }, [tiltG, asGravity]);
  }

  // After a crash, the results screen's restart button starts a new run of the level.
  async restartIfCrashed() {
    const now = await this.state();
    if (!now.hasCrashed) return;
    await this.liftFingers();
    // The results screen reveals its figures first; its buttons slide in after about 2 s.
    await sleep(2500);
    for (let attempt = 0; ; ++attempt) {
      await this.tapObject("VornGameFisnishRestart", 10000);
      try {
        await this.waitFor("a new run", (s) => s.scene === "highway" && !s.hasCrashed, 5000);
        return;
      } catch (error) {
        if (attempt === 2) throw error;
      }
    }
  }

  // Opens the page and gets past its "tap to start" panel.
  async start(url) {
    await this.page.goto(url, { waitUntil: "load" });
    await this.page.waitForFunction(
      () => document.getElementById("start").classList.contains("ready") ||
            getComputedStyle(document.getElementById("problem")).display !== "none",
      null, { timeout: 60000 });
    const problem = await this.page.evaluate(() =>
      getComputedStyle(document.getElementById("problem")).display !== "none" ? document.getElementById("problem-text").textContent : "");
    if (problem) throw new Error(`the page reports: ${problem}`);
    await this.page.tap("#start");
    this.fingers = new Map();
  }
}

async function openPhone(browser, deviceScaleFactor = 1) {
  const context = await browser.newContext({
    viewport: kViewport,
    screen: kViewport,
    deviceScaleFactor,
    hasTouch: true,
    isMobile: true,
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  return new Phone(context, page, cdp);
}

// ---------------------------------------------------------------------------------------------
// The tests, in the order a player meets them; each later one needs the earlier ones' state.

const results = [];

async function test(name, body) {
  const begun = Date.now();
  if (begun - kStarted > kDeadlineMs) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: not run, the run is past its ${kDeadlineMs / 1000} s budget`);
    return false;
  }
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - begun) / 1000).toFixed(1)} s)`);
    return true;
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${error && error.message ? error.message : error}`);
    return false;
  }
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

async function main() {
  check(kWebDir && fs.existsSync(path.join(kWebDir, "index.html")), `no built page in LANERUSH_WEB_DIR=${kWebDir}`);
  check(kChromium, "LANERUSH_CHROMIUM is not set (tests/web/run sets it)");
  const { server, url } = await serve(kWebDir);
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                // WebGL 2 without a GPU: Chromium's software renderer.
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await chromium.launch({ executablePath: kChromium, args, timeout: 60000 });
  const phone = await openPhone(browser);
  let onRoad = false;
  let coinsAfterRun = null;

  try {
    await test("a road at 390x844 with three pixels per CSS pixel: frames a second, and the game clock keeps real time", async () => {
      // A measured figure, printed; only a rate below 10 frames a second fails (that is a fault:
      // the game would be unplayable), the aim is 60. Measured first, while no other page of the
      // suite is drawing.
      const dense = await openPhone(browser, 3);
      try {
        await dense.start(url + kQuery + "&scene=highway");
        await dense.waitFor("the highway level", (s) => s.scene === "highway", 40000);
        // The first frames make every mesh and texture; then `auto` settles: the scene's scale,
        // and on a slow machine the page's own density after it. Measured once both have held
        // for two seconds (or after 25 s, settled or not).
        await sleep(3000);
        let previous = await dense.state(), held = 0;
        for (const settleBy = Date.now() + 22000; held < 4 && Date.now() < settleBy;) {
          await sleep(500);
          const now = await dense.state();
          held = now.sceneScale === previous.sceneScale && now.pageDensity === previous.pageDensity ? held + 1 : 0;
          previous = now;
        }
        // Four seconds of frames; a second measurement only when the first is below the fault line,
        // so a moment of load elsewhere on the machine does not fail the suite.
        const measure = async () => {
          const first = await dense.state();
          const startedAt = Date.now();
          await sleep(4000);
          const last = await dense.state();
          const seconds = (Date.now() - startedAt) / 1000;
          return {
            last, seconds,
            fps: (last.frame - first.frame) / seconds,
            clock: (last.gameTime - first.gameTime) / (last.realTime - first.realTime),
            pageSeconds: last.realTime - first.realTime,
          };
        };
        let m = await measure();
        if (m.fps < 10) m = await measure();
        const { last, seconds, fps, clock, pageSeconds } = m;
        console.log(`     figure: ${fps.toFixed(1)} frames a second at 390x844, 3 pixels per CSS pixel (canvas ` +
                    `${last.screenWidth}x${last.screenHeight}, ${last.pageDensity} pixels per CSS pixel, scene ` +
                    `drawn at ${last.sceneScale} of it); the game clock ran ${clock.toFixed(2)} s a second`);
        // The canvas is the page's size at the density `auto` chose: at most the page's own two
        // pixels per CSS pixel, never below one.
        check(last.pageDensity >= 1 && last.pageDensity <= 2, `a page density of ${last.pageDensity}`);
        check(last.screenWidth === Math.round(kViewport.width * last.pageDensity) &&
              last.screenHeight === Math.round(kViewport.height * last.pageDensity),
              `a ${last.screenWidth}x${last.screenHeight} canvas at ${last.pageDensity} pixels per CSS pixel`);
        check(fps >= 10, `${fps.toFixed(1)} frames a second: below 10 the game cannot be played`);
        // At 3 frames a second and more a frame's time is caught up in full: the clock keeps real time.
        check(Math.abs(pageSeconds / seconds - 1) < 0.15,
              `the game's real clock ran ${pageSeconds.toFixed(2)} s in ${seconds.toFixed(2)} s`);
        check(last.timeScale !== 1 || clock > 0.95, `the game clock ran only ${clock.toFixed(2)} s a second at ${fps.toFixed(1)} frames a second`);
        check(dense.errors.length === 0, `page errors: ${dense.errors.slice(0, 3).join(" | ")}`);
      } finally {
        await dense.context.close();
      }
    });

    await test("the page loads, reports a phone and reaches the main menu", async () => {
      await phone.start(url + kQuery);
      const menu = await phone.waitFor("the main menu", (s) => s.scene === "MainMenu", 40000);
      check(menu.phoneOrTablet === true, "a page with touch must report a phone or tablet");
      check(menu.screenWidth === kViewport.width && menu.screenHeight === kViewport.height,
            `the screen is ${menu.screenWidth}x${menu.screenHeight}, expected the canvas's ${kViewport.width}x${kViewport.height}`);
      const manifest = await phone.page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
      check(/manifest\.webmanifest$/.test(manifest), "the page links no web manifest");
    });

    onRoad = await test("a tap path through the menu and the garage reaches a road level", async () => {
      await phone.tapObject("PlayButton");
      await phone.tapObject("play");
      await phone.tapObject("highway");
      const road = await phone.waitFor("the highway level", (s) => s.scene === "highway", 20000);
      check(road.touchCount === 0, `${road.touchCount} touches still reported after the taps ended`);
    });

    await test("a held touch on the lower right accelerates and one on the lower left brakes", async () => {
      check(onRoad, "needs the road level");
      const before = await phone.state();
      await phone.holdAccelerator();
      const fast = await phone.waitFor("the speed to rise by 2", (s) => s.actualSpeed >= before.actualSpeed + 2, 15000);
      check(fast.touchCount === 1, `one finger held, ${fast.touchCount} touches reported`);
      // Coasting with no finger down, then braking, for the same time: the brake takes much more.
      await phone.liftFingers();
      const coastStart = await phone.state();
      await sleep(1000);
      const coastEnd = await phone.state();
      await phone.holdBrake();
      await sleep(1000);
      const brakeEnd = await phone.state();
      await phone.liftFingers();
      const coastRate = (coastStart.actualSpeed - coastEnd.actualSpeed) / (coastEnd.gameTime - coastStart.gameTime);
      const brakeRate = (coastEnd.actualSpeed - brakeEnd.actualSpeed) / (brakeEnd.gameTime - coastEnd.gameTime);
      check(brakeEnd.actualSpeed < coastEnd.actualSpeed, `braking did not slow the car (${coastEnd.actualSpeed} -> ${brakeEnd.actualSpeed})`);
      check(brakeRate > 2 * Math.max(coastRate, 0.05),
            `braking slows by ${brakeRate.toFixed(2)}/s, coasting by ${coastRate.toFixed(2)}/s: the brake pedal is not working`);
    });

    await test("a screenshot of the run shows the road, the car and the display", async () => {
      check(onRoad, "needs the road level");
      const state = await phone.state();
      check(state.scene === "highway" && !state.hasCrashed, "the run is not going on");
      const file = path.join(os.tmpdir(), "lanerush-web-test-shot.png");
      const png = await phone.page.screenshot({ path: file });
      const problem = await roadProblem(phone, decodePng(png), state);
      check(!problem, problem);
    });

    await test("after the WebGL context is lost and given back, the road is drawn again within a second", async () => {
      check(onRoad, "needs the road level");
      await phone.restartIfCrashed();
      // The extension that lets a page lose its context on purpose, as a phone does on an app
      // switch or under memory pressure.
      const offered = await phone.page.evaluate(() => {
        const gl = Module.canvas.getContext("webgl2");
        const extension = gl && gl.getExtension("WEBGL_lose_context");
        if (!extension) return false;
        window.lanerushLoseContext = extension;
        extension.loseContext();
        return true;
      });
      check(offered, "the browser offers no WEBGL_lose_context");
      await phone.page.waitForFunction(() => Module.canvas.getContext("webgl2").isContextLost(), null, { timeout: 3000 });
      await sleep(100);
      const lostAt = await phone.state();
      await sleep(800);
      const stillLost = await phone.state();
      check(stillLost.frame > lostAt.frame, "no frames ran while the context was lost: the page is stuck");
      check(stillLost.gameTime - lostAt.gameTime < 0.05,
            `the game clock ran ${(stillLost.gameTime - lostAt.gameTime).toFixed(2)} s while nothing could be drawn`);
      const restoredAt = Date.now();
      await phone.page.evaluate(() => window.lanerushLoseContext.restoreContext());
      // The browser gives the context back when it likes (Chromium after about half a second);
      // from then on the page has to draw the road again. The picture is taken once a frame has
      // been drawn with the rebuilt renderer, and must show the road within a second of the
      // request.
      let drawn = null;
      for (;;) {
        const s = await phone.state();
        if (!s.contextLost && drawn === null) drawn = s.frame;
        if (drawn !== null && s.frame > drawn) break;
        if (Date.now() - restoredAt > 5000) break;
        await sleep(15);
      }
      const elapsed = Date.now() - restoredAt;
      check(drawn !== null, "the renderer never started again after the context came back");
      const png = await phone.page.screenshot();
      const problem = await roadProblem(phone, decodePng(png), await phone.state());
      fs.writeFileSync(path.join(os.tmpdir(), "lanerush-context-restored.png"), png);
      console.log(`     figure: the road was drawn again ${elapsed} ms after the page asked for the context back`);
      check(!problem, `after the context came back the road is not drawn: ${problem}`);
      check(elapsed <= 1000, `the road was drawn again ${elapsed} ms after the context was asked back`);
      const goesOn = await phone.state();
      await sleep(500);
      const later = await phone.state();
      check(later.gameTime - goesOn.gameTime > 0.2, "the game does not go on after the context came back");
      check(!phone.log.some((line) => /renderer cannot start again/.test(line)), "the renderer did not start again");
    });

    await test("device-motion readings steer the car to the matching side, in either sign convention", async () => {
      check(onRoad, "needs the road level");
      // A reading of exactly 0 g leaves the car's steering where it was (a level phone does not
      // straighten the car), and the last reading stays until a new one comes. So each move is
      // measured from the middle of the road with the car going straight, where it has room to
      // go either way: a car left at a lane limit cannot move further that way.
      await phone.restartIfCrashed();
      // Nothing has steered the car yet: it is where a run starts it, the middle of the road
      // (a few frames on, so that the position is this run's).
      const shown = await phone.state();
      const middle = (await phone.waitFor("the run going", (s) => s.frame > shown.frame + 3, 5000)).x;
      // Steers the car back to the middle with readings in the convention under test, and waits
      // until it is there and going straight. False after a crash; throws when the car does not
      // get there, which is also what a wrong sign does.
      const recentre = async (asGravity) => {
        const began = await phone.state();
        const wallEnd = Date.now() + 30000;
        let last = began;
        let speed = Infinity;  // sideways, over the last tenth of a second or more of game time
        for (;;) {
          await sleep(40);
          const now = await phone.state();
          if (now.hasCrashed) return false;
          const off = now.x - middle;
          if (now.gameTime - last.gameTime >= 0.1) {
            speed = Math.abs(now.x - last.x) / (now.gameTime - last.gameTime);
            last = now;
          }
          if (Math.abs(off) < 0.3 && speed < 0.3) return true;
          if (now.gameTime - began.gameTime > 10 || Date.now() > wallEnd)
            throw new Error(`could not steer the car back to the middle of the road (x ${middle.toFixed(2)}): ` +
                            `from x ${began.x.toFixed(2)} to x ${now.x.toFixed(2)}, last moving ${speed.toFixed(2)}/s`);
          // Towards the middle, less the nearer it is; never exactly 0, which would not steer.
          const g = Math.max(-0.3, Math.min(0.3, -0.08 * off));
          await phone.tilt(Math.abs(g) < 0.001 ? (off > 0 ? -0.001 : 0.001) : g, asGravity);
        }
      };
      // One measurement: the car's sideways moves while tilted right, then left, each for half a
      // second of game time from the middle. A crash into the traffic on the way spoils it (null)
      // and the run is restarted; a car held in the traffic for seconds meets it now and then.
      const measure = async (asGravity) => {
        await phone.restartIfCrashed();
        await phone.holdAccelerator();
        await phone.waitFor("speed to steer with", (s) => s.actualSpeed > 4 || s.hasCrashed, 15000);
        // Held level for a moment first (a sensor reports about 60 times a second): the page
        // learns the browser's sign from a phone held up.
        for (let i = 0; i < 30; ++i) {
          await phone.tilt(0, asGravity);
          await sleep(16);
        }
        const moves = {};
        for (const [side, g] of [["right", 0.5], ["left", -0.5]]) {
          if (!(await recentre(asGravity))) return null;
          const start = await phone.state();
          let end = start;
          while (end.gameTime - start.gameTime < 0.5 && !end.hasCrashed) {
            await phone.tilt(g, asGravity);
            await sleep(50);
            end = await phone.state();
          }
          if (end.hasCrashed) return null;
          check(Math.abs(end.tilt - g) < 0.01, `tilted to ${g} g, the game reads ${end.tilt} g`);
          moves[side] = end.x - start.x;
          moves[side + "States"] = `from x ${start.x.toFixed(2)} at speed ${start.actualSpeed.toFixed(1)} to x ${end.x.toFixed(2)} at speed ${end.actualSpeed.toFixed(1)} in ${(end.gameTime - start.gameTime).toFixed(2)} s`;
        }
        return moves;
      };
      for (const asGravity of [false, true]) {
        const convention = asGravity ? "gravity's sign" : "the standard's sign";
        let moves = null;
        for (let attempt = 0; attempt < 5 && !moves; ++attempt) {
          moves = await measure(asGravity);
          // A crash leaves the last tilt standing; the next run starts with the phone level.
          if (!moves) await phone.tilt(0, asGravity);
        }
        check(moves, `${convention}: the car crashed in every attempt to steer it`);
        check(moves.right > 0.2, `${convention}: tilting right moved the car by ${moves.right.toFixed(2)}, ${moves.rightStates} (expected to the right, x up)`);
        check(moves.left < -0.2, `${convention}: tilting left moved the car by ${moves.left.toFixed(2)}, ${moves.leftStates} (expected to the left, x down)`);
      }
      // The tests after this one have always had the car where steering left leaves it, against
      // the left edge of the road, clear of the traffic in the middle lanes.
      const parkEnd = Date.now() + 10000;
      for (let last = null, now = await phone.state();
           !now.hasCrashed && Date.now() < parkEnd && (!last || now.gameTime - last.gameTime < 0.05 || now.x < last.x - 0.01);) {
        await phone.tilt(-0.5, true);
        await sleep(150);
        const next = await phone.state();
        if (!last || next.gameTime - now.gameTime >= 0.05) last = now;
        now = next;
      }
      await phone.tilt(0);
    });

    await test("while the page is hidden the game clock stops, and it goes on without a jump", async () => {
      check(onRoad, "needs the road level");
      // Chromium without a screen keeps every page visible; the page is told it is hidden the way
      // a browser tells it when the tab is switched or the screen goes off.
      const setHidden = (hidden) => phone.page.evaluate((h) => {
        Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
        Object.defineProperty(document, "hidden", { value: h, configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      let before, hiddenAt, stillHidden, after;
      for (let attempt = 1; ; ++attempt) {
        await phone.restartIfCrashed();
        await phone.waitFor("the run going", (s) => s.timeScale === 1 && !s.hasCrashed, 8000);
        before = await phone.state();
        await setHidden(true);
        hiddenAt = await phone.state();
        await sleep(1500);
        stillHidden = await phone.state();
        await setHidden(false);
        await sleep(1000);
        after = await phone.state();
        // A car that crashed on the last frames before the page was hidden has ended its run, which
        // rightly gets no pause menu: on a slow machine that can happen, so the run is tried again.
        if (!hiddenAt.hasCrashed || attempt === 3) break;
      }
      check(!hiddenAt.hasCrashed, "the car crashed just before the page was hidden, three times");
      check(stillHidden.frame > hiddenAt.frame, "no frames ran while hidden: cannot tell the clock stopped");
      check(stillHidden.gameTime - hiddenAt.gameTime < 0.05,
            `the game clock ran ${(stillHidden.gameTime - hiddenAt.gameTime).toFixed(2)} s while the page was hidden`);
      // The run waits on its pause menu until the player taps RESUME.
      check(after.timeScale === 0 && after.gameTime - stillHidden.gameTime < 0.05,
            `back on the page the run did not wait on the pause menu (time scale ${after.timeScale}, clock moved ${(after.gameTime - stillHidden.gameTime).toFixed(2)} s, crashed ${after.hasCrashed})`);
      // The finger on the pedal is lifted, or it would stay the primary pointer and the tap a second finger.
      await phone.liftFingers();
      await phone.tapObject("ResumeButton");
      await sleep(1000);
      const resumedState = await phone.state();
      const resumed = resumedState.gameTime - after.gameTime;
      check(resumed > 0.4 && resumed < 1.4, `1 s after RESUME the clock moved ${resumed.toFixed(2)} s`);
      check(hiddenAt.gameTime >= before.gameTime, "the clock went backwards");
    });

    await test("a phone turned sideways pauses the run on its pause menu, and RESUME goes on", async () => {
      check(onRoad, "needs the road level");
      await phone.restartIfCrashed();
      await phone.waitFor("the run going", (s) => s.timeScale === 1 && !s.hasCrashed, 8000);
      await phone.holdAccelerator();
      await phone.page.setViewportSize({ width: kViewport.height, height: kViewport.width });
      await phone.waitFor("the turned phone to be seen", (s) => s.interrupted, 3000);
      const turned = await phone.state();
      const turnShown = await phone.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
      check(turnShown, "the page does not ask for the phone upright");
      await sleep(1500);
      const stillTurned = await phone.state();
      check(stillTurned.timeScale === 0, `sideways, the run is not paused (time scale ${stillTurned.timeScale})`);
      check(stillTurned.gameTime - turned.gameTime < 0.05,
            `the game clock ran ${(stillTurned.gameTime - turned.gameTime).toFixed(2)} s with the phone sideways`);
      check(!stillTurned.hasCrashed, "the car crashed while the phone was sideways");
      await phone.page.setViewportSize(kViewport);
      await sleep(800);
      const upright = await phone.state();
      check(upright.timeScale === 0 && upright.gameTime - stillTurned.gameTime < 0.05,
            "upright again, the run went on before the player resumed it");
      await phone.liftFingers();
      await phone.tapObject("ResumeButton");
      await sleep(1000);
      const resumed = await phone.state();
      check(resumed.timeScale === 1 && resumed.gameTime - upright.gameTime > 0.4,
            `after RESUME the run did not go on (time scale ${resumed.timeScale})`);
    });

    await test("the page's safe-area insets are the game's safe area", async () => {
      const state = await phone.state();
      const [x, y, w, h] = state.safeArea;
      // A desktop browser has no notch: the safe area is the whole canvas.
      check(x === 0 && y === 0 && w === state.screenWidth && h === state.screenHeight,
            `safe area ${JSON.stringify(state.safeArea)} on a ${state.screenWidth}x${state.screenHeight} screen without insets`);
      const padding = await phone.page.evaluate(() => getComputedStyle(document.getElementById("safe-area")).paddingTop);
      check(padding === "0px", `the probe reads ${padding} of inset`);
    });

    await test("the game's log lines reach the console at their own level", async () => {
      const info = phone.levels.filter(([, text]) => text.startsWith("[info] "));
      check(info.length > 0, "no information line of the game's log reached the console");
      const wrong = phone.levels.filter(([type, text]) =>
        type !== ({ "[info]": "info", "[warning]": "warning", "[error]": "error" })[text.split(" ")[0]]);
      check(wrong.length === 0, `lines at the wrong level: ${wrong.slice(0, 3).map((l) => l.join(" ")).join(" | ")}`);
    });

    await test("coins earned in a run are still there after a reload", async () => {
      check(onRoad, "needs the road level");
      const before = await phone.state();
      if (!before.hasCrashed) await phone.holdAccelerator();
      // Straight ahead at speed until the car meets the traffic (a drift between lanes now and
      // then); the results screen then pays the run's cash into the balance.
      const end = Date.now() + 60000;
      let paid = null;
      for (let turn = 0; !paid; ++turn) {
        check(Date.now() < end, "no run ended with its cash paid within 60 s");
        await phone.tilt(turn % 40 < 20 ? 0 : (turn % 80 < 40 ? 0.2 : -0.2));
        await sleep(150);
        const s = await phone.state();
        if (s.hasCrashed && s.totalCoins > 0 && s.totalCoins >= s.totalCash) paid = s;
      }
      await phone.liftFingers();
      coinsAfterRun = paid.totalCoins;
      const stored = await phone.page.evaluate(() => localStorage.getItem("lanerush.profile"));
      check(stored, "nothing is stored under the local-storage key lanerush.profile");
      const profile = JSON.parse(stored);
      check(profile.ints && profile.ints.TotalCoins === coinsAfterRun,
            `local storage holds TotalCoins ${profile.ints && profile.ints.TotalCoins}, the game ${coinsAfterRun}`);
      await phone.page.reload();
      await phone.start(url + kQuery);
      const menu = await phone.waitFor("the main menu after the reload", (s) => s.scene === "MainMenu", 40000);
      check(menu.totalCoins === coinsAfterRun, `after the reload the balance is ${menu.totalCoins}, before it was ${coinsAfterRun}`);
    });

    await test("after the first visit the page plays offline", async () => {
      await phone.page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
      const cached = await phone.page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith("lanerush-")));
        return Promise.all(["index.html", "lanerush.js", "lanerush.wasm", "lanerush.data"].map(async (f) => !!(await cache.match(f))));
      });
      check(cached.every(Boolean), `the offline cache lacks some of the page, script, WebAssembly and data (${cached})`);
      await phone.context.setOffline(true);
      try {
        await phone.start(url + kQuery);
        const menu = await phone.waitFor("the main menu while offline", (s) => s.scene === "MainMenu", 40000);
        if (coinsAfterRun !== null) check(menu.totalCoins === coinsAfterRun, `offline the balance is ${menu.totalCoins}`);
      } finally {
        await phone.context.setOffline(false);
      }
    });

    await test("on a dense screen with an unreadable saved profile the game starts fresh and keeps the old text aside", async () => {
      // Another phone: three device pixels per CSS pixel, and a broken profile in local storage.
      const dense = await openPhone(browser, 3);
      try {
        await dense.page.goto(url + "index.html");
        await dense.page.evaluate(() => {
          localStorage.clear();
          localStorage.setItem("lanerush.profile", '{"ints": {"TotalCoins": 5');
        });
        // No seed in the address: the game picks one and says how to repeat it in a browser.
        await dense.start(url + "?ads=fill=none");
        const menu = await dense.waitFor("the main menu", (s) => s.scene === "MainMenu", 40000);
        const seedLine = dense.lines.find(([, text]) => /^lanerush: seed \d+/.test(text));
        check(seedLine && /\(\?seed=\d+ in the address repeats this run\)/.test(seedLine[1]) && seedLine[0] === "info",
              `the seed line is ${JSON.stringify(seedLine)}`);
        // Drawn at two pixels per CSS pixel at most, to keep phones fast (or at 1.5, where `auto`
        // found even that too slow on this machine).
        check((menu.pageDensity === 2 || menu.pageDensity === 1.5) &&
              menu.screenWidth === kViewport.width * menu.pageDensity &&
              menu.screenHeight === kViewport.height * menu.pageDensity,
              `the canvas is ${menu.screenWidth}x${menu.screenHeight} at ${menu.pageDensity} pixels per CSS pixel, expected ` +
              `${2 * kViewport.width}x${2 * kViewport.height} at 2`);
        check(menu.totalCoins === 0, `the broken profile was read as ${menu.totalCoins} coins`);
        const storage = await dense.page.evaluate(() => {
          const out = {};
          for (let i = 0; i < localStorage.length; ++i) out[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
          return out;
        });
        const aside = Object.keys(storage).filter((k) => k.startsWith("lanerush.profile.corrupt-"));
        check(aside.length === 1 && storage[aside[0]] === '{"ints": {"TotalCoins": 5',
              `the unreadable profile was not kept aside unchanged (keys: ${Object.keys(storage).join(", ")})`);
        const fresh = JSON.parse(storage["lanerush.profile"]);
        check(fresh.ints && fresh.ints.InitialCarsSetupComplete === 1 && typeof fresh.texts === "object",
              "the new profile is not the first-run profile");
        // Taps land where the game draws its buttons at this density too.
        await dense.tapObject("PlayButton");
        await dense.waitForObject("play", 5000);  // the garage's button to go on to the levels
        check(dense.errors.length === 0, `page errors: ${dense.errors.slice(0, 3).join(" | ")}`);
      } finally {
        await dense.context.close();
      }
    });

    await test("a replay recorded by the desktop game plays the same run in the browser", async () => {
      check(!process.env.LANERUSH_DESKTOP_PROBLEM, process.env.LANERUSH_DESKTOP_PROBLEM);
      check(kDesktopReplay && kDesktopSummary, "LANERUSH_DESKTOP_REPLAY and LANERUSH_DESKTOP_SUMMARY are not set (tests/web/run sets them)");
      const text = fs.readFileSync(kDesktopReplay, "utf8");
      const summary = JSON.parse(fs.readFileSync(kDesktopSummary, "utf8"));
      check(summary.totalCash > 0, `the desktop run should crash and pay (summary ${JSON.stringify(summary)})`);
      // Another phone, whose local storage holds the desktop's file as the best highway run.
      const viewer = await openPhone(browser);
      try {
        await viewer.page.goto(url + "index.html");
        await viewer.page.evaluate((replay) => {
          localStorage.clear();
          localStorage.setItem("lanerush.replay.highway", replay);
        }, text);
        await viewer.start(url + kQuery);
        await viewer.waitFor("the main menu", (s) => s.scene === "MainMenu", 40000);
        await viewer.tapObject("PlayButton");
        await viewer.tapObject("play");
        await viewer.tapObject("BestRunhighway");
        const started = await viewer.waitFor("the replay to start", (s) => s.replaying && s.scene === "highway", 20000);
        const startedAt = Date.now();
        // The figures stand still from the crash on; the playback then ends on the main menu. A
        // page that draws fewer frames a second than the run was recorded at plays the frames in
        // between without drawing them, so the replay keeps the pace it was driven at (the game's
        // real clock follows the recorded frames).
        let wrecked = null;
        let last = started;
        const end = Date.now() + 120000;
        for (;;) {
          const s = await viewer.state();
          if (!s.replaying) break;
          last = s;
          if (s.hasCrashed) wrecked = s;
          check(Date.now() < end, "the replay did not end within 120 s");
          await sleep(100);
        }
        const wall = (Date.now() - startedAt) / 1000;
        const pace = (last.realTime - started.realTime) / wall;
        console.log(`     figure: the replay played ${(last.realTime - started.realTime).toFixed(1)} s of the run in ${wall.toFixed(1)} s`);
        check(wrecked, "the replayed car never crashed");
        check(pace > 0.8, `the replay played ${pace.toFixed(2)} s of the run a second: slow motion`);
        // The score is a single-precision figure, which the summary prints in its shortest form.
        const same = { distanceTravelled: (a, b) => a === b, totalCash: (a, b) => a === b,
                       finalScore: (a, b) => Math.fround(a) === Math.fround(b) };
        const differ = Object.keys(same).filter((f) => !same[f](wrecked[f], summary[f]));
        check(differ.length === 0,
              `the browser's replay differs from the desktop run: ${differ.map((f) => `${f} ${wrecked[f]} against ${summary[f]}`).join(", ")}`);
        const menu = await viewer.waitFor("the main menu after the replay", (s) => s.scene === "MainMenu", 20000);
        check(menu.totalCoins === 0, `watching the replay paid ${menu.totalCoins} coins`);
        check(viewer.errors.length === 0, `page errors: ${viewer.errors.slice(0, 3).join(" | ")}`);
      } finally {
        await viewer.context.close();
      }
    });

    await test("a phone without a motion sensor steers with the on-screen zones", async () => {
      // Another phone that never sends a device-motion event: the game offers the steer zones,
      // the band above the pedals, its right half steering right and its left half left. Its page
      // has the built-in driver advise which pedal and zone to hold (&advise=touch), and nothing
      // but the fingers below drives the car.
      const touchOnly = await openPhone(browser);
      try {
        await touchOnly.start(url + kQuery + "&advise=touch");
        await touchOnly.waitFor("the main menu", (s) => s.scene === "MainMenu", 40000);
        await touchOnly.tapObject("PlayButton");
        await touchOnly.tapObject("play");
        await touchOnly.tapObject("highway");
        const road = await touchOnly.waitFor("the run going", (s) => s.scene === "highway" && s.timeScale === 1, 20000);
        check(road.touchSteering, "without a motion sensor the game does not steer by touch");
        // The driver's first pedal on a road: the accelerator, which no finger holds yet.
        const advised = await touchOnly.waitFor("the driver's advice of a pedal", (s) => s.advice && s.advice.pedal !== 0, 5000);
        check(advised.advice.pedal === 1,
              `the advice at the start is ${JSON.stringify(advised.advice)} at speed ${advised.actualSpeed}`);
        const pedal = { id: 1, x: kViewport.width * 0.78, y: kViewport.height * 0.85 };
        const zoneY = kViewport.height * 0.32;  // the middle of the band, from the top
        await touchOnly.setFingers([pedal]);
        await touchOnly.waitFor("speed to steer with", (s) => s.actualSpeed > 4 || s.hasCrashed, 15000);
        // Held for a moment each way: the car moves to that side (it starts in the middle).
        const moved = {};
        for (const [side, x] of [["right", 0.75], ["left", 0.25]]) {
          const from = await touchOnly.state();
          await touchOnly.setFingers([pedal, { id: 2, x: kViewport.width * x, y: zoneY }]);
          await sleep(700);
          await touchOnly.setFingers([pedal]);
          const to = await touchOnly.state();
          check(!to.hasCrashed, `the car crashed while steering ${side}`);
          moved[side] = to.x - from.x;
        }
        check(moved.right > 0.2 && moved.left < -0.2,
              `the zones moved the car ${moved.right.toFixed(2)} holding the right one and ${moved.left.toFixed(2)} holding the left one`);
        check(touchOnly.errors.length === 0, `page errors: ${touchOnly.errors.slice(0, 3).join(" | ")}`);
      } finally {
        await touchOnly.context.close();
      }
    });

    await test("a malformed clock option stops the page with a message that names it", async () => {
      const wrong = await openPhone(browser);
      try {
        await wrong.start(url + "?clock=fast");
        await wrong.page.waitForFunction(() => getComputedStyle(document.getElementById("problem")).display !== "none",
                                         null, { timeout: 20000 });
        const text = await wrong.page.evaluate(() => document.getElementById("problem-text").textContent);
        check(/--clock "fast": expected stepped/.test(text), `the page says: ${text}`);
        check(await wrong.page.evaluate(() => typeof Module.lanerushStep === "undefined"),
              "a page whose game did not start offers Module.lanerushStep");
      } finally {
        await wrong.context.close();
      }
    });

    await test("a run steered only by touch, following the built-in driver's advice, reaches 2 km", async () => {
      // A phone that never sends a device-motion event, so the game steers by its on-screen zones.
      // The test runs the page's frames one at a time: after each it reads the advice that the
      // frame left (which pedal and which zone to hold) and puts down, keeps or lifts fingers on
      // the pedals and zones to match, before the next frame reads the input. Nothing else drives
      // the car. The first phone's page is frozen meanwhile, as a browser freezes a tab in the
      // background, so that its frames leave the machine to this one.
      const driven = await openPhone(browser);
      await phone.cdp.send("Page.setWebLifecycleState", { state: "frozen" });
      try {
        await driven.startStepped(url);
        const kGoal = 2;              // km
        const kMostFrames = 60 * 240;  // four minutes of game time
        const spots = kFingerSpots;
        const began = Date.now();
        let s = await driven.step();
        const first = s;
        let held = [];     // the fingers down, as sent
        let touched = 0;   // the touches the frame about to run should see
        let advised = 0, presses = 0, late = 0, best = 0;
        const tilted = { left: false, right: false };
        const progress = () =>
          `${best.toFixed(3)} km after ${s.frame - first.frame} frames: ${(s.gameTime - first.gameTime).toFixed(1)} s ` +
          `of game time in ${((Date.now() - began) / 1000).toFixed(1)} s, ${presses} presses`;
        for (let n = 0; n < kMostFrames && best < kGoal; ++n) {
          check(Date.now() - began < kTwoKilometresDeadlineMs,
                `no 2 km within ${kTwoKilometresDeadlineMs / 1000} s: ${progress()}`);
          const fingers = [];
          if (s.advice) {
            ++advised;
            if (s.advice.pedal > 0) fingers.push(spots.accelerator);
            if (s.advice.pedal < 0) fingers.push(spots.brake);
            if (s.advice.zone < 0) fingers.push(spots.left);
            if (s.advice.zone > 0) fingers.push(spots.right);
          }
          // A finger lifted is still among the frame's touches, as ended.
          touched = new Set([...held, ...fingers].map((f) => f.id)).size;
          if (fingers.map((f) => f.id).join() !== held.map((f) => f.id).join()) {
            presses += fingers.filter((f) => !held.includes(f)).length;
            await driven.setFingers(fingers);
            held = fingers;
          }
          const before = s.frame;
          s = await driven.step(1, n % kDrawEvery === 0);
          check(s.frame === before + 1, `one step ran frames ${before} to ${s.frame}`);
          check(!s.hasCrashed, `the car crashed at ${progress()}`);
          check(s.touchSteering, `the game stopped steering by touch at ${progress()}`);
          if (s.touchCount !== touched) ++late;
          best = Math.max(best, s.distTraveled);
          if (s.tilt < -0.2) tilted.left = true;
          if (s.tilt > 0.2) tilted.right = true;
        }
        check(s.scene === "highway", `the run ended on ${s.scene}`);
        const wall = (Date.now() - began) / 1000;
        console.log(`     figure: ${progress()} (${((s.frame - first.frame) / wall).toFixed(0)} frames a second)`);
        check(best >= kGoal, `the run got to ${progress()}`);
        check(late === 0, `${late} frames saw other touches than the fingers held before them`);
        check(advised > 0, "the page never gave any advice");
        check(presses > 20, `only ${presses} presses: the advice should change often, steering round the traffic`);
        check(tilted.left && tilted.right, `the zones did not steer both ways (left ${tilted.left}, right ${tilted.right})`);
        check(driven.errors.length === 0, `page errors: ${driven.errors.slice(0, 3).join(" | ")}`);
      } finally {
        await driven.context.close();
        await phone.cdp.send("Page.setWebLifecycleState", { state: "active" });
      }
    });

    await test("stepped frames run the same whether they are drawn or not", async () => {
      // Two phones on the same seed, the same fingers put down before the same frames: the
      // accelerator from the start, then the right zone, then the left one. One draws every frame,
      // the other none; the car and the run must go the same way in every frame.
      const pages = [await openPhone(browser), await openPhone(browser)];
      await phone.cdp.send("Page.setWebLifecycleState", { state: "frozen" });
      try {
        const { accelerator: pedal, left, right } = kFingerSpots;
        const fingersAt = { 1: [pedal], 100: [pedal, right], 140: [pedal], 160: [pedal, left], 200: [pedal] };
        const runs = [];
        for (const [i, page] of pages.entries()) {
          await page.startStepped(url);
          const drawn = i === 0;
          const frames = [];
          for (let n = 0; n < 230; ++n) {
            if (fingersAt[n]) await page.setFingers(fingersAt[n]);
            const s = await page.step(1, drawn);
            frames.push([s.frame, s.gameTime, s.x, s.z, s.actualSpeed, s.distTraveled, s.finalScore, s.tilt,
                         s.touchCount, s.hasCrashed, JSON.stringify(s.advice)]);
          }
          check(page.errors.length === 0, `page errors: ${page.errors.slice(0, 3).join(" | ")}`);
          runs.push(frames);
        }
        const last = runs[0][runs[0].length - 1];
        check(last[4] > 4 && Math.abs(last[2]) > 0.2, `the fingers did not drive the car (speed ${last[4]}, x ${last[2]})`);
        const differs = runs[0].findIndex((f, n) => JSON.stringify(f) !== JSON.stringify(runs[1][n]));
        check(differs < 0, `frame ${differs + 1} drawn went ${JSON.stringify(runs[0][differs])}, ` +
                           `undrawn ${JSON.stringify(runs[1][differs])}`);
      } finally {
        for (const page of pages) await page.context.close();
        await phone.cdp.send("Page.setWebLifecycleState", { state: "active" });
      }
    });

    await test("no script errors on the page", async () => {
      check(phone.errors.length === 0, `page errors: ${phone.errors.slice(0, 3).join(" | ")}`);
    });
  } finally {
    if (results.some((r) => !r.ok)) {
      console.log("last lines of the page's console:");
      for (const line of phone.log.slice(-15)) console.log("  " + line.slice(0, 300));
    }
    await browser.close().catch(() => {});
    server.close();
  }
}

main()
  .catch((error) => {
    results.push({ name: "set-up", ok: false });
    console.log(`FAIL set-up: ${error && error.message ? error.message : error}`);
  })
  .finally(() => {
    const passed = results.filter((r) => r.ok).length;
    const failed = results.length - passed;
    console.log(`${passed} passed, ${failed} failed`);
    process.exitCode = failed === 0 ? 0 : 1;
  });
