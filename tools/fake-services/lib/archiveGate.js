// Holds asset archives part-way so a test can see a download in progress: while holding, an
// archive's response sends its first half at once, three quarters 300 ms later (after the core's
// 250 ms progress interval, so a progress report goes out), and the rest only once released.
//   POST /__admin/archives/hold      later archive requests are held
//   POST /__admin/archives/release   held responses finish; later ones are served whole
const PACE_MS = 300;

export function createArchiveGate() {
  let holding = false;
  const held = [];

  const release = () => {
    holding = false;
    for (const finish of held.splice(0)) finish();
  };

  return {
    hold: () => {
      holding = true;
    },
    release,
    /** Sends `bytes` held part-way when holding; false when the caller should send it whole. */
    serve(response, bytes, headers) {
      if (!holding) return false;
      response.writeHead(200, { ...headers, "Content-Length": bytes.length });
      const half = Math.floor(bytes.length / 2);
      const threeQuarters = Math.floor((bytes.length * 3) / 4);
      response.write(bytes.subarray(0, half));
      const pace = setTimeout(() => {
        response.write(bytes.subarray(half, threeQuarters));
        held.push(() => response.end(bytes.subarray(threeQuarters)));
        if (!holding) release();
      }, PACE_MS);
      response.on("close", () => clearTimeout(pace));
      return true;
    },
    /** Answers the admin paths; false for any other path. */
    admin(method, path, answer) {
      if (method !== "POST") return false;
      if (path === "/__admin/archives/hold") this.hold();
      else if (path === "/__admin/archives/release") release();
      else return false;
      answer({ holding });
      return true;
    },
  };
}
