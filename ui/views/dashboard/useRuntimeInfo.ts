import { useEffect, useState } from 'preact/hooks';
import type { AppInfo } from '../../native/answers';
import { appInfo, hasHostBridge } from '../../native/bridge';

/**
 * Asks the desktop host for its version and platform once per mount. Outside
 * the host, or when the host refuses, there is no runtime record.
 */
export function useRuntimeInfo(): AppInfo | undefined {
  const [info, setInfo] = useState<AppInfo>();
  useEffect(() => {
    if (!hasHostBridge()) return;
    let mounted = true;
    appInfo().then(
      (answer) => {
        if (mounted && answer) setInfo(answer);
      },
      () => {},
    );
    return () => {
      mounted = false;
    };
  }, []);
  return info;
}
