// What the dashboard asks the API for when it opens. The page counts as
// loaded once all of them have been answered.
export const DASHBOARD_PATHS = ['/api/v1/profile', '/api/v1/projects', '/api/v1/categories', '/api/v1/releases'];

const pathOf = (request) => new URL(request.url, 'http://x').pathname;

export const isApiRequest = (request) => request.url.startsWith('/api/v1/');

/** Whether every dashboard request has been answered. */
export const dashboardLoaded = (listener) =>
  DASHBOARD_PATHS.every((path) => listener.requests.some((r) => r.answered && pathOf(r) === path));

/** The first request of each dashboard path, in arrival order. */
export const dashboardRequests = (listener) =>
  DASHBOARD_PATHS.map((path) => listener.requests.find((r) => pathOf(r) === path)).filter(Boolean);
