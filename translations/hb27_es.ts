<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Words</name>
    <message>
        <source>%1 address %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::backup::Backup</name>
    <message>
        <source>file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not valid JSON (%1 at byte %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an hb27 backup (no JSON object)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an hb27 backup (&quot;format&quot; must be &quot;%1&quot;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>version %1 is not one this program reads (it reads %2)Words::tr(</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field savedAt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an ISO-8601 date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>must give address, format and baud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such block (blocks: comm, bus, lines, clock, brightness, status, slaves, recalibration)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>register %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a register of this block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a whole number within 0..%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>must be an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 disagrees with its registers, which hold %2 (edit the registers, or both)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: too large for a backup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::backup::Fields</name>
    <message>
        <source>frame format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>number format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>value type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>? (code %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (no date)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>? (position %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is outside %2..%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no %2 code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no time of day (hour × 100 + minute)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 make no date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is neither 0 (off) nor 1 (on)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a finite number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is outside %2..%3 (%4..%5 ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is outside 0..%2 (registers %3..%4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no number (use a point for decimals)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is beyond single precision (about ±3.4E38)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number within %2..%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not one of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no time of day HH:MM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no date YYYY-MM-DD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is neither on nor off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a time-out of %2..%3 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a register of %2..%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number within -32768..65535</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no field &apos;%1&apos; in %2 (fields: %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>register %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not fit 16 bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>register %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::cli</name>
    <message>
        <source>%1: the same as the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1: %n field(s) would change</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1: backed up to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (only %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (the rest)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; written: %2; not written: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: restored, but the read-back differs: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: restored %2, read back the same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: setting the clock at %2 (%3 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clock --set %1: give the date and time as YYYY-MM-DDTHH:MM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: clock %2 %3 (PC: %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the clock reads back %2, not %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>status --ack: no flag &apos;%1&apos; (flags: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>status --ack %1: this flag cannot be cleared (the panel clears it when the device answers again)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: set again by the panel (its condition persists): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: status flags set: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>address %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: comm reads back %2, %3, %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no answer at the new settings (%2; it was at %3): find it with hb27ctl scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 -&gt; address %3, %4; from now on: --address %3 --format %5 --baud %6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the panel&apos;s own settings (%2, %3, %4) are not all valid: give all of --to-address, --to-format and --to-baud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 scan %2 %3 address %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: panel at address %2, %3 %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (it refused the read: exception %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no panel answered at addresses %2..%3 (%4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.%2: sent %3, reads back %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1..%2 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 = not polled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: hb27ctl [OPTION]... COMMAND [ARGS]

Finds, reads, backs up, restores and clones PX7 and QM9 display panels over Modbus RTU.

Commands:
%4
%1
Options:
  --port COMn|PATH     serial port (COM1); COMn opens what it opens in hb27: $HB27_COMn,
                       else the device chosen there, else for COM1 the one USB
                       adapter plugged in, else /dev/ttyS&lt;n-1&gt;.
                       Give it more than once for several ports, each in a thread.
  --address LIST       panel address(es): 5, 1,2,5 or 1-10 (1)
  --format F           %2 (8n2)
  --baud RATE          %3 (9600)
  --timeout MS         answer budget beyond the wire time (1000; scan: 20)
  --retries N          further tries after no answer or a bad CRC (1; scan: 0)
  --json               one JSON document on standard output
  --quiet              no progress and no notes, only results and errors
  --trace              every frame on the line, decoded, on standard error
  --lang en|es         the language of messages, help and trace (en); the JSON
                       keys and the exit codes are the same in every language
  -h, --help           this text
  -v, --version        the version

Files given to backup may hold {address} and {port}, one file per panel.
Restoring onto another address or port is a clone.

Exit codes (with several panels, the highest):
  0  done
  1  usage: an unknown command, block, field or option, a value out of range
  2  the port cannot be opened
  3  no answer (or a garbled one) from the panel
  4  the panel refused (a Modbus exception)
  5  a bad file: unreadable, not a backup, or values a panel must not get
  6  a restore or write whose read-back differs
  130  interrupted (Ctrl+C): the port is closed and unlocked
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: unexpected error: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no address list (e.g. 1,2,5 or 1-10)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: addresses go from 1 to 247</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--lang %1: one of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 given more than once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command %1 (commands: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format %1: one of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--baud %1: one of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 belongs to %2, not to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write: %1 is not FIELD=VALUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read: no block &apos;%1&apos; (blocks: comm, bus, lines, clock, brightness, status, slaves, recalibration)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write: no block &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write %1: %2 is never written to the panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write %1: %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: nothing written: the block would hold %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: read back differs: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: written and read back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: permission denied (your user is in the group %1, but this session is not yet: log out and in again)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: permission denied (add yourself to the group %1: sudo usermod -aG %1 $USER, then log in again)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: in use by this very program (process %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: in use by process %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: in use by the program %1 (process %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 writing %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
