// What a suggestion is and how many show, apart from the matcher that finds them: the search
// field needs these at start, the matcher only once the index is built.
export interface Suggestion {
  text: string;
}

export const MAX_SUGGESTIONS = 6;
