// @vitest-environment node
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { ROUTE_FILES, routeShells } from "../build/routeShells";
import { parseEnvText } from "../build/settings";
import { canonicalPath } from "@/canonicalPath";

describe("route page shells", () => {
  it("writes a shell and a payload per route, and a noindex 404 page without payload file", () => {
    const out = mkdtempSync(join(tmpdir(), "route-shells-"));
    try {
      writeFileSync(
        join(out, "index.html"),
        '<html lang="en"><head><script src="/static/app.js"></script></head><body>Loading...<!--route-payload--></body></html>',
      );
      const plugin = routeShells(out);
      (plugin.closeBundle as () => void)();
      for (const { route, file } of ROUTE_FILES) {
        const shell = readFileSync(join(out, `${file}.html`), "utf8");
        expect(shell).toContain(`<script id="route-payload" type="application/json">{"route":"${route}"}</script>`);
        expect(shell).toContain("/static/app.js");
        expect(readFileSync(join(out, `${file}.txt`), "utf8")).toBe(JSON.stringify({ route }));
      }
      expect(ROUTE_FILES.map((r) => r.file)).toContain("collections/single");
      const notFound = readFileSync(join(out, "404.html"), "utf8");
      expect(notFound).toContain('<meta name="robots" content="noindex" />');
      expect(existsSync(join(out, "404.txt"))).toBe(false);
    } finally {
      rmSync(out, { recursive: true, force: true });
    }
  });

  it("reads build settings files: comments, blanks and quoted values", () => {
    expect(parseEnvText('# c\n\nA=1\nB = "two words"\nC=\nbad line\nD=x=y\n')).toEqual({
      A: "1",
      B: "two words",
      C: "",
      D: "x=y",
    });
  });
});

describe("canonicalPath", () => {
  it.each([
    ["/index.html", "/"],
    ["/assets.html", "/assets"],
    ["/collections/single.html", "/collections/single"],
    ["/login/callback", "/login/callback"],
    ["/404.html", "/404"],
    ["/", "/"],
  ])("%s is the route %s", (path, route) => {
    expect(canonicalPath(path)).toBe(route);
  });
});
