import { render } from 'preact';
import './styles/index.css';
import { warmTextFaces } from './styles/warmTextFaces';
import { AppShell } from './views/shell/AppShell';

render(<AppShell />, document.getElementById('root')!);
warmTextFaces();
