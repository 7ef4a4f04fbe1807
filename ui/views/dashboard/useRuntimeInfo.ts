import { useEffect, useState } from 'preact/hooks';
import { hasHostBridge, invokeCommand } from '../../native/bridge';
import { recordOf, textOf } from '../../data/lenient';

export interface RuntimeInfo {
  version: string;
  os: string;
  arch: string;
}

/**
 * Asks the desktop host for its version and platform once per mount. Outside
 * the host, or when the host refuses, there is no runtime record.
 */
export function useRuntimeInfo(): RuntimeInfo | undefined {
  const [info, setInfo] = useState<RuntimeInfo>();
  useEffect(() => {
    if (!hasHostBridge()) return;
    let mounted = true;
    invokeCommand('app_info').then(
      (value) => {
        const r = recordOf(value);
        if (mounted && r) setInfo({ version: textOf(r.version), os: textOf(r.os), arch: textOf(r.arch) });
      },
      () => {},
    );
    return () => {
      mounted = false;
    };
  }, []);
  return info;
}
