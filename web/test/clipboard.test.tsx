import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { fakeBridge } from "@/platform";
import { useClipboard } from "@/ui/useClipboard";

describe("useClipboard", () => {
  function Clip() {
    const { text, copyText, pasteText } = useClipboard();
    return (
      <>
        <button onClick={() => copyText("copied")}>copy</button>
        <button onClick={() => void pasteText()}>paste</button>
        <output>{text}</output>
      </>
    );
  }

  it("keeps what it copied or pasted and swallows failures", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<Clip />);
    fakeBridge().answer("plugin:clipboard-manager|write_text", null);
    await userEvent.click(screen.getByText("copy"));
    expect(screen.getByRole("status")).toHaveTextContent("copied");
    expect(log).toHaveBeenCalledWith("Text copied to clipboard");

    fakeBridge().answer("plugin:clipboard-manager|read_text", "");
    await userEvent.click(screen.getByText("paste"));
    expect(warn).toHaveBeenCalledWith("No text found in clipboard");

    fakeBridge().fail("plugin:clipboard-manager|read_text", "denied");
    await userEvent.click(screen.getByText("paste"));
    expect(error).toHaveBeenCalledWith("Could not paste text: ", "denied");
    expect(screen.getByRole("status")).toHaveTextContent("copied");
  });
});
