// The front end's data key (64 hexadecimal digits among the settings) as bytes and as the
// list of numbers the core's commands take.
import { settings } from "./settings";

export function hexToBytes(hex: string): Uint8Array {
  if (hex.length % 2 !== 0) throw new Error("Hex string must have an even length");
  if (!/^[0-9a-fA-F]*$/.test(hex)) throw new Error("Hex string holds a character that is not a hexadecimal digit");
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = Number.parseInt(hex.slice(2 * i, 2 * i + 2), 16);
  return bytes;
}

export const dataKeyNumbers = (): number[] => Array.from(hexToBytes(settings().dataKey));
