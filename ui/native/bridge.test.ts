import { afterEach, describe, expect, it } from 'vitest';
import { appInfo, hasHostBridge, invokeCommand, openUrl, type HostBridge } from './bridge';

interface Call {
  name: string;
  json: string;
  options: unknown;
}

/** A bridge that records what would cross to the host, as JSON, and answers from `reply`. */
function installBridge(reply: (name: string) => Promise<unknown>): Call[] {
  const calls: Call[] = [];
  const bridge: HostBridge = {
    invoke(name, args, options) {
      calls.push({ name, json: JSON.stringify(args), options });
      return reply(name);
    },
  };
  window.__HOST_BRIDGE__ = bridge;
  return calls;
}

afterEach(() => {
  delete window.__HOST_BRIDGE__;
});

describe('host bridge presence', () => {
  it('is tested at the moment of use, whatever the property holds', () => {
    expect(hasHostBridge()).toBe(false);
    (window as unknown as Record<string, unknown>).__HOST_BRIDGE__ = undefined;
    expect(hasHostBridge()).toBe(true);
    delete window.__HOST_BRIDGE__;
    expect(hasHostBridge()).toBe(false);
  });
});

describe('invokeCommand', () => {
  it('passes name, an empty args object by default and the options, and resolves with the result', async () => {
    const calls = installBridge(async () => ({ version: '1.0.0', os: 'linux', arch: 'x86_64' }));
    await expect(invokeCommand('app_info')).resolves.toEqual({ version: '1.0.0', os: 'linux', arch: 'x86_64' });
    await invokeCommand('x', { a: 1 }, { headers: 1 });
    expect(calls).toEqual([
      { name: 'app_info', json: '{}', options: undefined },
      { name: 'x', json: '{"a":1}', options: { headers: 1 } },
    ]);
  });

  it('rejects with the host failure text', async () => {
    installBridge(async (name) => Promise.reject(`Command ${name} not found`));
    await expect(invokeCommand('app_inf')).rejects.toBe('Command app_inf not found');
  });

  it('rejects, rather than throwing, when there is no bridge', async () => {
    const pending = invokeCommand('app_info');
    await expect(pending).rejects.toBeInstanceOf(TypeError);
  });
});

describe('appInfo', () => {
  // Which answers count is in the reader's table (answers.test.ts).
  it.each([
    [
      'the host answer',
      { version: '1.0.0', os: 'linux', arch: 'x86_64' },
      { version: '1.0.0', os: 'linux', arch: 'x86_64' },
    ],
    ['no object', 'linux', undefined],
  ])('asks app_info and reads %s', async (_, answer, info) => {
    const calls = installBridge(async () => answer);
    await expect(appInfo()).resolves.toEqual(info);
    expect(calls).toEqual([{ name: 'app_info', json: '{}', options: undefined }]);
  });

  it('rejects as the host does', async () => {
    installBridge(async () => Promise.reject('Command app_info not found'));
    await expect(appInfo()).rejects.toBe('Command app_info not found');
  });
});

describe('openUrl', () => {
  it.each([
    [undefined, '{"url":"https://arinvesk.dev/"}'],
    ['firefox', '{"url":"https://arinvesk.dev/","with":"firefox"}'],
  ])('with %s sends %s to opener.open_url and resolves with nothing', async (withApp, json) => {
    const calls = installBridge(async () => null);
    await expect(openUrl('https://arinvesk.dev/', withApp)).resolves.toBeUndefined();
    expect(calls).toEqual([{ name: 'opener.open_url', json, options: undefined }]);
  });

  it('rejects as the host does', async () => {
    installBridge(async () => Promise.reject('Not allowed to open url file:///etc/passwd'));
    await expect(openUrl('file:///etc/passwd')).rejects.toBe('Not allowed to open url file:///etc/passwd');
  });
});
