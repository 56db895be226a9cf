import { useCallback, useState } from "react";
import { readClipboardText, writeClipboardText } from "@/platform";

export function useClipboard() {
  const [text, setText] = useState("");

  const copyText = useCallback(async (value: string) => {
    try {
      await writeClipboardText(value);
      setText(value);
      console.log("Text copied to clipboard");
    } catch (error) {
      console.error("Could not copy text: ", error);
    }
  }, []);

  const pasteText = useCallback(async (): Promise<string> => {
    try {
      const value = await readClipboardText();
      if (!value) {
        console.warn("No text found in clipboard");
        return "";
      }
      setText(value);
      console.log("Text pasted from clipboard");
      return value;
    } catch (error) {
      console.error("Could not paste text: ", error);
      return "";
    }
  }, []);

  return { text, copyText, pasteText };
}
