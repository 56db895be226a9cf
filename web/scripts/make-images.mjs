// Draws the front end's images and page icons into public/ with headless Chromium's canvas.
// Playwright gives the browser a fresh profile folder of its own.
// Run by hand when the artwork changes (`node scripts/make-images.mjs`); the outputs are committed.
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";

const publicDir = resolve(import.meta.dirname, "../public");

const ICON_SVG = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
  <rect width="32" height="32" rx="7" fill="#242424"/>
  <path d="M8 8h16L8 24z" fill="#387df5"/>
  <path d="M24 8v16H8z" fill="#165dfa" fill-opacity="0.6"/>
</svg>
`;

function drawInPage() {
  const canvasOf = (w, h) => Object.assign(document.createElement("canvas"), { width: w, height: h });
  const icon = (size) => {
    const c = canvasOf(size, size);
    const g = c.getContext("2d");
    const s = size / 32;
    g.fillStyle = "#242424";
    g.beginPath();
    g.roundRect(0, 0, size, size, 7 * s);
    g.fill();
    g.fillStyle = "#387df5";
    g.beginPath();
    g.moveTo(8 * s, 8 * s);
    g.lineTo(24 * s, 8 * s);
    g.lineTo(8 * s, 24 * s);
    g.fill();
    g.fillStyle = "rgba(22,93,250,0.6)";
    g.beginPath();
    g.moveTo(24 * s, 8 * s);
    g.lineTo(24 * s, 24 * s);
    g.lineTo(8 * s, 24 * s);
    g.fill();
    return c.toDataURL("image/png");
  };
  const shaderball = () => {
    const c = canvasOf(340, 340);
    const g = c.getContext("2d");
    g.fillStyle = "rgba(0,0,0,0.35)";
    g.beginPath();
    g.ellipse(170, 292, 112, 20, 0, 0, Math.PI * 2);
    g.fill();
    const ball = g.createRadialGradient(135, 125, 12, 170, 170, 132);
    ball.addColorStop(0, "#d9d9d9");
    ball.addColorStop(0.45, "#8f8f8f");
    ball.addColorStop(1, "#303030");
    g.fillStyle = ball;
    g.beginPath();
    g.arc(170, 170, 125, 0, Math.PI * 2);
    g.fill();
    g.strokeStyle = "rgba(255,255,255,0.18)";
    g.lineWidth = 3;
    g.beginPath();
    g.ellipse(170, 170, 125, 40, 0, 0, Math.PI);
    g.stroke();
    return c.toDataURL("image/png");
  };
  const placeholder = () => {
    const c = canvasOf(10, 10);
    const g = c.getContext("2d");
    g.fillStyle = "#292929";
    g.fillRect(0, 0, 10, 10);
    return c.toDataURL("image/png");
  };
  const initialSetup = () => {
    const c = canvasOf(3200, 1800);
    const g = c.getContext("2d");
    const sky = g.createLinearGradient(0, 0, 3200, 1800);
    sky.addColorStop(0, "#1e1e1f");
    sky.addColorStop(0.6, "#242424");
    sky.addColorStop(1, "#0f47e5");
    g.fillStyle = sky;
    g.fillRect(0, 0, 3200, 1800);
    for (let i = 0; i < 9; i++) {
      g.fillStyle = `rgba(56,125,245,${0.05 + i * 0.02})`;
      g.beginPath();
      g.moveTo(400 + i * 280, 1800);
      g.lineTo(900 + i * 280, 500 + i * 60);
      g.lineTo(1400 + i * 280, 1800);
      g.fill();
    }
    return c.toDataURL("image/jpeg", 0.82);
  };
  return {
    icons: Object.fromEntries([16, 32, 48, 180, 192, 256].map((size) => [size, icon(size)])),
    shaderball: shaderball(),
    placeholder: placeholder(),
    initialSetup: initialSetup(),
  };
}

const bytesOf = (dataUrl) => Buffer.from(dataUrl.slice(dataUrl.indexOf(",") + 1), "base64");

/** An ICO file holding PNG images. */
function ico(entries) {
  const header = Buffer.alloc(6 + 16 * entries.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(entries.length, 4);
  let offset = header.length;
  entries.forEach(({ size, png }, i) => {
    const at = 6 + i * 16;
    header.writeUInt8(size >= 256 ? 0 : size, at);
    header.writeUInt8(size >= 256 ? 0 : size, at + 1);
    header.writeUInt16LE(1, at + 4);
    header.writeUInt16LE(32, at + 6);
    header.writeUInt32LE(png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...entries.map((entry) => entry.png)]);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking"],
});
try {
  const page = await browser.newPage();
  const drawn = await page.evaluate(drawInPage);
  const icon = (size) => bytesOf(drawn.icons[size]);
  writeFileSync(join(publicDir, "icon.svg"), ICON_SVG);
  writeFileSync(join(publicDir, "icon1.png"), icon(16));
  writeFileSync(join(publicDir, "icon2.png"), icon(32));
  writeFileSync(join(publicDir, "icon3.png"), icon(192));
  writeFileSync(join(publicDir, "icon4.png"), icon(256));
  writeFileSync(join(publicDir, "apple-icon.png"), icon(180));
  writeFileSync(join(publicDir, "favicon.ico"), ico([48, 32, 16].map((size) => ({ size, png: icon(size) }))));
  writeFileSync(join(publicDir, "shaderball.png"), bytesOf(drawn.shaderball));
  writeFileSync(join(publicDir, "placeholder.png"), bytesOf(drawn.placeholder));
  writeFileSync(join(publicDir, "initial-setup.jpg"), bytesOf(drawn.initialSetup));
} finally {
  await browser.close();
}
