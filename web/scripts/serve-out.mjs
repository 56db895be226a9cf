// Serves the static export the way the desktop shell does: the path as is, then with ".html",
// then "/index.html", then "index.html" for anything unknown. Loopback only.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".woff2": "font/woff2",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".txt": "text/plain; charset=utf-8",
};

export async function serveOut(root, port = 0) {
  const read = async (name) => {
    if (name.split("/").some((part) => part === ".." || part === ".")) return undefined;
    const file = normalize(join(root, name));
    if (!file.startsWith(root + sep)) return undefined;
    try {
      return { file, data: await readFile(file) };
    } catch {
      return undefined;
    }
  };
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname).replace(/\/$/, "");
    path = path === "" ? "index.html" : path.replace(/^\//, "");
    const hit =
      (await read(path)) ??
      (await read(`${path}.html`)) ??
      (await read(`${path}/index.html`)) ??
      (await read("index.html"));
    if (!hit) {
      response.writeHead(500).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[extname(hit.file)] ?? "application/octet-stream" }).end(hit.data);
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}
