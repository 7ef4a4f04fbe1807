// POST /messages: validates a ContactMessage and appends good ones to a
// JSON-lines file.
import { appendFile, mkdir, rename, stat } from 'node:fs/promises';
import { dirname } from 'node:path';

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The problems of a message body as a list of texts; empty when it is good. */
export function validateMessage(msg) {
  if (!msg || typeof msg !== 'object' || Array.isArray(msg)) return ['body must be a JSON object'];
  const problems = [];
  const text = (key, min, max) => {
    const v = msg[key];
    if (typeof v !== 'string') problems.push(`${key} must be a string`);
    else if (v.length < min) problems.push(`${key} must be at least ${min} characters`);
    else if (v.length > max) problems.push(`${key} must be at most ${max} characters`);
  };
  text('name', 2, 200);
  if (typeof msg.email !== 'string' || msg.email.length > 320 || !EMAIL.test(msg.email)) {
    problems.push('email must be a valid e-mail address');
  }
  if (msg.subject !== undefined && msg.subject !== null) {
    if (typeof msg.subject !== 'string') problems.push('subject must be a string or null');
    else if (msg.subject.length > 300) problems.push('subject must be at most 300 characters');
  }
  text('body', 10, 10_000);
  return problems;
}

// The log is capped: when the next line would take it past this size, it is
// moved to "<file>.1" (replacing the one before) and a new log begins. Two
// files at most, whatever a script posts in a loop.
export const MAX_LOG_BYTES = 1024 * 1024;

async function sizeOf(file) {
  try {
    return (await stat(file)).size;
  } catch {
    return 0;
  }
}

/** Appends one accepted message as a JSON line, rotating a full log first. */
export async function storeMessage(file, msg, maxBytes = MAX_LOG_BYTES) {
  const record = {
    receivedAt: new Date().toISOString(),
    name: msg.name,
    email: msg.email,
    subject: msg.subject ?? null,
    body: msg.body,
  };
  const line = JSON.stringify(record) + '\n';
  await mkdir(dirname(file), { recursive: true });
  const size = await sizeOf(file);
  if (size > 0 && size + Buffer.byteLength(line) > maxBytes) await rename(file, file + '.1');
  await appendFile(file, line);
  return record;
}
