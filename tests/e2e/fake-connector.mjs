// A stand-in for a connector plug-in inside a 3D application: listens on 127.0.0.1 (port 0 unless
// given), greets each connection with the handshake word, answers "ping" with "pong" and prints
// every other text it receives as one line "CONNECTOR received <text>". It ends when its standard
// input closes, so it never outlives the test that started it.
//   node fake-connector.mjs [port]      first line: "CONNECTOR listening on <port>"
import { createServer } from "node:net";

const START = Buffer.from("!!L:");
const END = Buffer.from("E!!");
const HANDSHAKE = "wrenfold-hello";

// CRC-16 (polynomial 0x1021, register starting at 0xFFFF, message bits shifted in, no final
// augmentation), as the application checks it.
function crc16(bytes) {
  let reg = 0xffff;
  for (const byte of bytes) {
    for (let bit = 7; bit >= 0; bit--) {
      const carry = (reg & 0x8000) !== 0;
      reg = ((reg << 1) | ((byte >> bit) & 1)) & 0xffff;
      if (carry) reg ^= 0x1021;
    }
  }
  return reg;
}

function encodeFrame(text) {
  const payload = Buffer.from(text, "utf8");
  const header = Buffer.alloc(6);
  START.copy(header, 0);
  header.writeUInt16BE(payload.length, 4);
  const checksum = Buffer.alloc(2);
  checksum.writeUInt16BE(crc16(payload), 0);
  return Buffer.concat([header, payload, checksum, END]);
}

/** Takes whole frames off the front of `buffer`; returns their texts and what is left. */
function decodeFrames(buffer) {
  const texts = [];
  let rest = buffer;
  for (;;) {
    const at = rest.indexOf(START);
    if (at < 0 || rest.length - at < 11) return { texts, rest: at < 0 ? Buffer.alloc(0) : rest.subarray(at) };
    const length = rest.readUInt16BE(at + 4);
    const size = 11 + length;
    if (rest.length - at < size) return { texts, rest: rest.subarray(at) };
    const payload = rest.subarray(at + 6, at + 6 + length);
    if (crc16(payload) === rest.readUInt16BE(at + 6 + length)) texts.push(payload.toString("utf8"));
    else console.log("CONNECTOR bad checksum");
    rest = rest.subarray(at + size);
  }
}

const server = createServer((socket) => {
  console.log("CONNECTOR connected");
  socket.write(encodeFrame(HANDSHAKE));
  let pending = Buffer.alloc(0);
  socket.on("data", (chunk) => {
    const { texts, rest } = decodeFrames(Buffer.concat([pending, chunk]));
    pending = rest;
    for (const text of texts) {
      if (text === "ping") socket.write(encodeFrame("pong"));
      else console.log(`CONNECTOR received ${text}`);
    }
  });
  socket.on("error", (error) => console.log(`CONNECTOR socket error ${error.message}`));
  socket.on("close", () => console.log("CONNECTOR closed"));
});

server.listen(Number(process.argv[2] ?? 0), "127.0.0.1", () => {
  console.log(`CONNECTOR listening on ${server.address().port}`);
});
process.stdin.resume();
process.stdin.on("end", () => process.exit(0));
