// Small answers of the page-serving parts of the fake services (identity provider, site pages).

const escapeHtml = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);

/** A minimal page; `refresh` sends the browser on at once, `link` offers the same by hand. */
export function htmlPage(title, text, { refresh, link } = {}) {
  const head = refresh ? `<meta http-equiv="refresh" content="0;url=${escapeHtml(refresh)}">` : "";
  const anchor = link ? `<p><a id="continue" href="${escapeHtml(link.href)}">${escapeHtml(link.text)}</a></p>` : "";
  return `<!doctype html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>${head}</head><body><h1>${escapeHtml(title)}</h1><p>${escapeHtml(text)}</p>${anchor}</body></html>`;
}

export function sendHtml(response, status, html) {
  const bytes = Buffer.from(html, "utf8");
  response.writeHead(status, { "Content-Type": "text/html; charset=utf-8", "Content-Length": bytes.length }).end(bytes);
}

export function sendJson(response, status, body, headers = {}) {
  const bytes = Buffer.from(JSON.stringify(body), "utf8");
  response
    .writeHead(status, { "Content-Type": "application/json", "Content-Length": bytes.length, ...headers })
    .end(bytes);
}
