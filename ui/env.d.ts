/** The API base the page build was configured with (replaced at build time). */
declare const __DEFAULT_API_BASE__: string;
