// The Advanced tab's connector ports. A field takes only whole numbers 0-65535; other text (an
// empty field too) stays in the field with a note beside it, and meanwhile the working copy holds
// the port the field opened with: a save never carries a number the user did not enter whole.
// When the field is shown again (another tab, the next opening) it shows the port kept.
import { useState } from "react";
import { parsePort, PORT_FIELD_HINT, portRows } from "./workingCopy";

export function PortFields({
  ports,
  onChange,
}: {
  ports: Record<string, number> | undefined;
  onChange: (key: string, port: number) => void;
}) {
  const rows = portRows(ports);
  return (
    <div>
      <h3 className="mb-2 text-label-lg font-semibold text-gray-0">Port Settings</h3>
      {rows.map((row, index) => (
        <PortField
          key={row.key}
          label={row.label}
          port={row.port}
          divider={index < rows.length - 1}
          onChange={(port) => onChange(row.key, port)}
        />
      ))}
    </div>
  );
}

function PortField({
  label,
  port,
  divider,
  onChange,
}: {
  label: string;
  port: number;
  divider: boolean;
  onChange: (port: number) => void;
}) {
  const [text, setText] = useState(String(port));
  const [opened] = useState(port);
  const invalid = parsePort(text) === undefined;
  const id = `port-${label}`;
  return (
    <div className={`flex items-center gap-3 py-3 ${divider ? "border-b border-gray-800" : ""}`}>
      <label htmlFor={id} className="flex-1 text-label-md text-gray-100">
        {label}
      </label>
      {invalid && (
        <span role="alert" className="text-body-xs text-yellow-400">
          {PORT_FIELD_HINT}
        </span>
      )}
      <input
        id={id}
        type="text"
        inputMode="numeric"
        aria-invalid={invalid}
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          onChange(parsePort(event.target.value) ?? opened);
        }}
        className="h-9 w-28 rounded-md border border-gray-800 bg-gray-950 px-2 text-body-sm text-gray-100 aria-invalid:border-yellow-500"
      />
    </div>
  );
}
