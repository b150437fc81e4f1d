// The Linux side of the call feed's end-to-end test: clients of the npm package
// node-fritzbox-callmonitor (a call-monitor client written by others) connected to the
// program's feed. Driven through files like dde_peer.exe: commands "SEQ VERB ARGS" appended
// to DIR/client.in, answers "SEQ ok ..." and events "event NAME ..." appended to
// DIR/client.out, each line ending in CR LF.
//
//   node feed_client.js DIR MODULES     MODULES: the node_modules folder with the package
//
// Verbs: connect NAME HOST PORT (a CallMonitor; its events and the lines as they came are
// written as they come), rawconnect NAME HOST PORT (a plain socket: its lines), close NAME, address (the machine's first address that is not
// loopback), quit. The client ends by itself after 15 minutes at the latest.
'use strict';

const EventEmitter = require('events');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

const dir = process.argv[2];
const modules = process.argv[3];
const inFile = path.join(dir, 'client.in');
const outFile = path.join(dir, 'client.out');

function out(line) { fs.appendFileSync(outFile, line + '\r\n'); }

// The package keeps its socket to itself; the test wants to see it close (a refused client
// is closed at once), so the sockets it makes are remembered on their way out.
// The package also takes each piece the socket gives as one line. TCP keeps no line
// boundaries: on a loaded machine two lines the program sent 25 ms apart can reach node in one
// piece, and the package then drops the second one. Its sockets therefore hand their data on
// a line at a time (what a reader of this protocol must do anyway); the bytes stay as sent.
let lastSocket = null;
const createConnection = net.createConnection;
net.createConnection = function () {
  const socket = createConnection.apply(net, arguments);
  const emit = socket.emit;
  let rest = Buffer.alloc(0);
  socket.emit = function (event, chunk, ...more) {
    if (event !== 'data' || !Buffer.isBuffer(chunk)) return emit.call(this, event, chunk, ...more);
    let data = Buffer.concat([rest, chunk]);
    let end;
    while ((end = data.indexOf('\n')) >= 0) {
      emit.call(this, 'data', data.subarray(0, end + 1));
      data = data.subarray(end + 1);
    }
    rest = Buffer.from(data);
    return true;
  };
  lastSocket = socket;
  return socket;
};
const CallMonitor = require(path.join(modules, 'node-fritzbox-callmonitor'));

const clients = new Map();

function connect(name, host, port) {
  const monitor = new CallMonitor(host, Number(port));
  // The package's instances share one EventEmitter (its prototype): each gets listeners of
  // its own here, before any event can come, so that several clients can run in one process.
  EventEmitter.call(monitor);
  const socket = lastSocket;
  const client = { monitor, socket, bytes: 0 };
  clients.set(name, client);
  socket.on('connect', () => out(`event ${name} connected`));
  socket.on('data', (chunk) => {
    client.bytes += chunk.length;
    for (const line of chunk.toString('latin1').split('\r\n')) if (line) out(`event ${name} line ${line}`);
  });
  socket.on('close', () => out(`event ${name} closed ${client.bytes}`));
  monitor.on('error', (e) => out(`event ${name} error ${e.code || e.message}`));
  monitor.on('inbound', (c) => out(`event ${name} inbound ${c.time} ${c.caller || '-'} ${c.called || '-'}`));
  monitor.on('disconnected', (c) =>
    out(`event ${name} disconnected ${c.start} ${c.disconnect} ${c.duration} ${c.caller || '-'} ${c.called || '-'}`));
}

// A plain socket that writes down the lines it reads and nothing else (for loads at which
// the package, which takes each piece the socket gives as one line, would merge lines).
function rawConnect(name, host, port) {
  const socket = createConnection.call(net, Number(port), host);
  const client = { socket, bytes: 0, rest: '' };
  clients.set(name, client);
  socket.on('connect', () => out(`event ${name} connected`));
  socket.on('data', (chunk) => {
    client.bytes += chunk.length;
    const parts = (client.rest + chunk.toString('latin1')).split('\r\n');
    client.rest = parts.pop();
    for (const line of parts) out(`event ${name} line ${line}`);
  });
  socket.on('error', (e) => out(`event ${name} error ${e.code || e.message}`));
  socket.on('close', () => out(`event ${name} closed ${client.bytes}`));
}

// An error the package throws (for instance at an end whose ring it missed) is written down
// for the test to see, and the other clients go on.
process.on('uncaughtException', (e) => out(`event uncaught ${e.message}`));

const verbs = {
  connect: (args) => { connect(args[0], args[1], args[2]); return 'ok'; },
  rawconnect: (args) => { rawConnect(args[0], args[1], args[2]); return 'ok'; },
  close: (args) => {
    const c = clients.get(args[0]);
    if (!c) return 'unknown';
    c.socket.destroy();
    return 'ok';
  },
  // the first address of the machine that is not loopback
  address: () => {
    for (const list of Object.values(os.networkInterfaces()))
      for (const a of list) if (!a.internal && a.family === 'IPv4') return 'ok ' + a.address;
    return 'none';
  },
  quit: () => { setTimeout(() => process.exit(0), 50); return 'ok'; },
};

let done = 0;  // commands carried out
function poll() {
  let text = '';
  try { text = fs.readFileSync(inFile, 'latin1'); } catch (e) { return; }
  const lines = text.split('\r\n').filter((l) => l.length > 0);
  for (; done < lines.length; ++done) {
    const words = lines[done].split(' ');
    const seq = words[0];
    const verb = verbs[words[1]];
    let answer;
    try { answer = verb ? verb(words.slice(2)) : 'unknown verb'; } catch (e) { answer = 'error ' + e.message; }
    out(`${seq} ${answer}`);
  }
}

setInterval(poll, 10);
setTimeout(() => process.exit(0), 15 * 60 * 1000);
out('event started');
