import { describe, expect, it } from 'vitest';
import { cleanText, formatFileSize, yearRange } from './text';

describe('cleanText', () => {
  it.each([
    ['nothing', undefined, ''],
    ['null', null, ''],
    ['a note in the middle', 'Fast and small. [EDIT: numbers]  Works offline.', 'Fast and small. Works offline.'],
    ['a note only', '  [EDIT: rewrite]  ', ''],
    ['a note between paragraphs', 'One.\n\n[EDIT: x]\n\nTwo.', 'One. Two.'],
    ['a note spanning lines', 'A [EDIT: line one\nline two] B', 'A B'],
    ['two notes in a row', 'a [EDIT:x] [EDIT:y] b', 'a  b'],
    ['a nested opening', 'a [EDIT:x [EDIT:y] b', 'a b'],
    ['an unclosed note', 'keep [EDIT: open', 'keep [EDIT: open'],
    ['lower-case edit', 'keep [edit: this]', 'keep [edit: this]'],
    ['U+2028, U+2029 and U+FEFF around a note', 'a\u2028[EDIT:x]\u2029\ufeffb', 'a b'],
    ['U+FEFF, no-break and ideographic spaces at the ends', '\ufeff\u00a0\u3000text\u2028\u000b\f', 'text'],
  ])('%s', (_, input, output) => {
    expect(cleanText(input)).toBe(output);
  });

  it('handles 100 KB of hostile text in one pass', () => {
    const unclosed = '[EDIT:'.repeat(20_000);
    expect(cleanText(unclosed)).toBe(unclosed);
    const spaces = ' '.repeat(100_000) + 'x' + ' '.repeat(100_000);
    expect(cleanText(spaces)).toBe('x');
    const notes = '[EDIT:a] '.repeat(12_000) + 'end';
    expect(cleanText(notes)).toBe('end');
  });
});

describe('yearRange', () => {
  it.each([
    ['2019-03-01', '2021-06-30', false, '2019 — 2021'],
    ['2021-01-01', '2021-12-31', false, '2021'],
    ['2019-03-01', undefined, true, '2019 — Present'],
    ['2019-03-01', '2020-01-01', true, '2019 — Present'],
    [undefined, undefined, true, 'Present'],
    [undefined, '2020-05-01', false, '2020'],
    ['2018-02-01', '', false, '2018'],
    ['', null, false, ''],
    ['2020-01-01T00:30:00+01:00', undefined, false, '2019'],
    ['2019-12-31T23:30:00-01:00', '2020-06-01', false, '2020'],
    ['not a date', '2020-05-01', false, '2020'],
    ['not a date', 'also not', false, ''],
  ])('(%j, %j, %s) gives %j', (start, end, current, text) => {
    expect(yearRange(start, end, current)).toBe(text);
  });

  it('leaves out the current flag as false', () => {
    expect(yearRange('2019-03-01', '2020-01-01')).toBe('2019 — 2020');
  });
});

describe('formatFileSize', () => {
  it.each([
    [0, '0.0 KB'],
    [1536, '1.5 KB'],
    [1_048_575, '1024.0 KB'],
    [1_048_576, '1.0 MB'],
    [1_572_864, '1.5 MB'],
    [5 * 1024 ** 3, '5120.0 MB'],
  ])('%i bytes is %s', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });
});
