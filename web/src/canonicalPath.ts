/** The route of a page-file address: "/index.html" is "/", "/assets.html" is "/assets". */
export function canonicalPath(pathname: string): string {
  if (pathname === "/index.html") return "/";
  if (pathname.endsWith("/index.html")) return pathname.slice(0, -"/index.html".length) || "/";
  if (pathname.endsWith(".html")) return pathname.slice(0, -".html".length) || "/";
  return pathname;
}
