// The 32-byte key of the stored session (and of the snapshot), configured as hex digits.
import { settings } from "@/config/settings";

/** The bytes of a hex text, read pairwise. */
export function hexToBytes(hex: string): number[] {
  if (hex.length % 2 !== 0) throw new Error("Hex string must have an even length");
  const bytes: number[] = [];
  for (let i = 0; i < hex.length; i += 2) {
    const pair = hex.slice(i, i + 2);
    if (!/^[0-9a-fA-F]{2}$/.test(pair)) throw new Error("Hex string holds a character that is not a hex digit");
    bytes.push(parseInt(pair, 16));
  }
  return bytes;
}

export const sessionKey = (): number[] => hexToBytes(settings().dataKey);
