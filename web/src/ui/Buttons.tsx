import type { ComponentPropsWithRef, ReactNode } from "react";
import { DiceIcon } from "./icons";

type Size = "sm" | "md" | "lg";
type ButtonProps = ComponentPropsWithRef<"button"> & { size?: Size; children?: ReactNode };

const SIZES: Record<Size, string> = {
  sm: "h-8 px-3 text-label-sm",
  md: "h-9 px-4 text-label-md",
  lg: "h-10 px-5 text-label-lg",
};
const BASE =
  "inline-flex items-center justify-center gap-2 rounded-md font-medium transition-colors disabled:cursor-not-allowed disabled:opacity-40";

export function PrimaryButton({ size = "md", className = "", ...props }: ButtonProps) {
  return (
    <button
      type="button"
      className={`${BASE} ${SIZES[size]} bg-blue-600 text-white hover:bg-blue-500 ${className}`}
      {...props}
    />
  );
}

export function SecondaryButton({ size = "md", className = "", ...props }: ButtonProps) {
  return (
    <button
      type="button"
      className={`${BASE} ${SIZES[size]} border border-gray-700 text-gray-100 hover:bg-gray-850 ${className}`}
      {...props}
    />
  );
}

export function DangerButton({ size = "md", className = "", ...props }: ButtonProps) {
  return (
    <button
      type="button"
      className={`${BASE} ${SIZES[size]} bg-red-600 text-white hover:bg-red-500 ${className}`}
      {...props}
    />
  );
}

export function IconButton({ className = "", ...props }: ButtonProps) {
  return (
    <button
      type="button"
      className={`${BASE} h-8 w-8 text-gray-300 hover:bg-gray-850 hover:text-white ${className}`}
      {...props}
    />
  );
}

export function OutlinedIconButton({ className = "", ...props }: ButtonProps) {
  return (
    <button
      type="button"
      className={`${BASE} h-10 w-10 border border-gray-750 text-gray-300 hover:bg-gray-850 hover:text-white ${className}`}
      {...props}
    />
  );
}

export function RandomizeButton(props: Omit<ButtonProps, "children">) {
  return (
    <OutlinedIconButton aria-label="Randomize" title="Randomize" {...props}>
      <DiceIcon />
    </OutlinedIconButton>
  );
}
