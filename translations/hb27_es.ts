<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>BackupRestoreWords</name>
    <message>
        <source>%1: the same as the file</source>
        <translation>%1: igual que el archivo</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n field(s) would change</source>
        <translation>
            <numerusform>%1: cambiaría %n campo</numerusform>
            <numerusform>%1: cambiarían %n campos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: backed up to %2</source>
        <translation>%1: copiado en %2</translation>
    </message>
    <message>
        <source>%1 (only %2)</source>
        <translation>%1 (solo %2)</translation>
    </message>
    <message>
        <source> (the rest)</source>
        <translation> (el resto)</translation>
    </message>
    <message>
        <source>%1; written: %2; not written: %3</source>
        <translation>%1; escrito: %2; sin escribir: %3</translation>
    </message>
    <message>
        <source>%1: restored, but the read-back differs: %2</source>
        <translation>%1: restaurado, pero al releer difiere: %2</translation>
    </message>
    <message>
        <source>%1: restored %2, read back the same</source>
        <translation>%1: restaurado %2, releído igual</translation>
    </message>
    <message>
        <source>   (restored only with --with-comm)</source>
        <translation>   (se restaura solo con --with-comm)</translation>
    </message>
    <message>
        <source>backup: several panels need a file name with {address}, one file each</source>
        <translation>backup: varios paneles necesitan un nombre de archivo con {address}, un archivo cada uno</translation>
    </message>
    <message>
        <source>backup: several ports need a file name with {port}, one file each</source>
        <translation>backup: varios puertos necesitan un nombre de archivo con {port}, un archivo cada uno</translation>
    </message>
    <message>
        <source>%1 (no file written)</source>
        <translation>%1 (no se ha escrito ningún archivo)</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>no se puede escribir %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nada</translation>
    </message>
</context>
<context>
    <name>BackupWords</name>
    <message>
        <source>file</source>
        <translation>archivo</translation>
    </message>
    <message>
        <source>not valid JSON (%1 at byte %2)</source>
        <translation>JSON no válido (%1 en el byte %2)</translation>
    </message>
    <message>
        <source>not an hb27 backup (no JSON object)</source>
        <translation>no es una copia de hb27 (ningún objeto JSON)</translation>
    </message>
    <message>
        <source>not an hb27 backup (&quot;format&quot; must be &quot;%1&quot;)</source>
        <translation>no es una copia de hb27 (&quot;format&quot; debe ser &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>version %1 is not one this program reads (it reads %2)</source>
        <translation>la versión %1 no es una que este programa lea (lee la %2)</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(ninguna)</translation>
    </message>
    <message>
        <source>field savedAt</source>
        <translation>campo savedAt</translation>
    </message>
    <message>
        <source>not an ISO-8601 date and time</source>
        <translation>no es una fecha y hora ISO-8601</translation>
    </message>
    <message>
        <source>field panel</source>
        <translation>campo panel</translation>
    </message>
    <message>
        <source>must give address, format and baud</source>
        <translation>debe dar dirección, formato y velocidad</translation>
    </message>
    <message>
        <source>field blocks</source>
        <translation>campo blocks</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>falta</translation>
    </message>
    <message>
        <source>no such block (blocks: comm, bus, lines, clock, brightness, status, slaves, recalibration)</source>
        <translation>no existe ese bloque (bloques: comm, bus, lines, clock, brightness, status, slaves, recalibration)</translation>
    </message>
    <message>
        <source>field registers</source>
        <translation>campo registers</translation>
    </message>
    <message>
        <source>field %1</source>
        <translation>campo %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>desconocido</translation>
    </message>
    <message>
        <source>register %1</source>
        <translation>registro %1</translation>
    </message>
    <message>
        <source>not a register of this block</source>
        <translation>no es un registro de este bloque</translation>
    </message>
    <message>
        <source>%1 is not a whole number within 0..%2</source>
        <translation>%1 no es un número entero de 0..%2</translation>
    </message>
    <message>
        <source>the value</source>
        <translation>el valor</translation>
    </message>
    <message>
        <source>field fields</source>
        <translation>campo fields</translation>
    </message>
    <message>
        <source>must be an object</source>
        <translation>debe ser un objeto</translation>
    </message>
    <message>
        <source>no such field</source>
        <translation>no existe ese campo</translation>
    </message>
    <message>
        <source>%1 disagrees with its registers, which hold %2 (edit the registers, or both)</source>
        <translation>%1 no coincide con sus registros, que tienen %2 (edite los registros, o ambos)</translation>
    </message>
    <message>
        <source>%1: too large for a backup</source>
        <translation>%1: demasiado grande para una copia</translation>
    </message>
    <message>
        <source>port must be a port&apos;s name</source>
        <translation>port debe ser el nombre de un puerto</translation>
    </message>
</context>
<context>
    <name>CheckWords</name>
    <message>
        <source>clock holds no valid time</source>
        <translation>el reloj no tiene una hora válida</translation>
    </message>
    <message>
        <source>clock on time</source>
        <translation>reloj en hora</translation>
    </message>
    <message>
        <source>clock %1%2 s</source>
        <translation>reloj %1%2 s</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
    <message>
        <source>%1: answers; faults: %2; meter errors: %3%4; %5</source>
        <translation>%1: responde; fallas: %2; errores de medidores: %3%4; %5</translation>
    </message>
    <message>
        <source> (communication error flag set)</source>
        <translation> (indicador de error de comunicaciones activo)</translation>
    </message>
</context>
<context>
    <name>CliWords</name>
    <message>
        <source>reading</source>
        <translation>al leer</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>al releer</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>al escribir</translation>
    </message>
    <message>
        <source>%1: %2 writing %3</source>
        <translation>%1: %2 al escribir %3</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrumpido</translation>
    </message>
    <message>
        <source>%1: the panel answers after %2 s; raise --timeout (now %3 ms)</source>
        <translation>%1: el panel responde a los %2 s; sube --timeout (ahora %3 ms)</translation>
    </message>
</context>
<context>
    <name>ClockStatusWords</name>
    <message>
        <source>%1: setting the clock at %2 (%3 s)</source>
        <translation>%1: se pone el reloj a las %2 (%3 s)</translation>
    </message>
    <message>
        <source>clock --set %1: give the date and time as YYYY-MM-DDTHH:MM</source>
        <translation>clock --set %1: dé la fecha y la hora como AAAA-MM-DDTHH:MM</translation>
    </message>
    <message>
        <source>%1: clock %2 %3 (PC: %4)</source>
        <translation>%1: reloj %2 %3 (PC: %4)</translation>
    </message>
    <message>
        <source>%1: the clock reads back %2, not %3</source>
        <translation>%1: el reloj se relee %2, no %3</translation>
    </message>
    <message>
        <source>status --ack: no flag &apos;%1&apos; (flags: %2)</source>
        <translation>status --ack: no hay ningún indicador &apos;%1&apos; (indicadores: %2)</translation>
    </message>
    <message>
        <source>status --ack %1: this flag cannot be cleared (the panel clears it when the device answers again)</source>
        <translation>status --ack %1: este indicador no se puede borrar (el panel lo borra cuando el dispositivo vuelve a responder)</translation>
    </message>
    <message>
        <source>%1: set again by the panel (its condition persists): %2</source>
        <translation>%1: el panel los vuelve a poner (la causa sigue): %2</translation>
    </message>
    <message>
        <source>%1: status flags set: %2</source>
        <translation>%1: indicadores de estado puestos: %2</translation>
    </message>
    <message>
        <source>the clock</source>
        <translation>el reloj</translation>
    </message>
    <message>
        <source>the status flags</source>
        <translation>los indicadores de estado</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
</context>
<context>
    <name>CommScanWords</name>
    <message>
        <source>address %1, %2</source>
        <translation>dirección %1, %2</translation>
    </message>
    <message>
        <source>%1: comm reads back %2, %3, %4</source>
        <translation>%1: comm se relee %2, %3, %4</translation>
    </message>
    <message>
        <source>%1: no answer at the new settings (%2; it was at %3): find it with hb27ctl scan</source>
        <translation>%1: sin respuesta con los ajustes nuevos (%2; estaba en %3): búsquelo con hb27ctl scan</translation>
    </message>
    <message>
        <source>%1: %2 -&gt; address %3, %4; from now on: --address %3 --format %5 --baud %6</source>
        <translation>%1: %2 -&gt; dirección %3, %4; a partir de ahora: --address %3 --format %5 --baud %6</translation>
    </message>
    <message>
        <source>%1: the panel&apos;s own settings (%2, %3, %4) are not all valid: give all of --to-address, --to-format and --to-baud</source>
        <translation>%1: los ajustes propios del panel (%2, %3, %4) no son todos válidos: dé --to-address, --to-format y --to-baud</translation>
    </message>
    <message>
        <source>%1 scan %2 %3 address %4</source>
        <translation>%1 búsqueda %2 %3 dirección %4</translation>
    </message>
    <message>
        <source>%1: panel at address %2, %3 %4</source>
        <translation>%1: panel en la dirección %2, %3 %4</translation>
    </message>
    <message>
        <source> (it refused the read: exception %1)</source>
        <translation> (rechazó la lectura: excepción %1)</translation>
    </message>
    <message>
        <source>%1: no panel answered at addresses %2..%3 (%4)</source>
        <translation>%1: ningún panel respondió en las direcciones %2..%3 (%4)</translation>
    </message>
    <message>
        <source>comm; nothing changed</source>
        <translation>comm; nada cambió</translation>
    </message>
    <message>
        <source>%1: over %2 the PC cannot set the server&apos;s line, so the panel would be cut off: change its format or speed through the server&apos;s RFC 2217 port (rfc2217://HOST:PORT) or a local serial port, or change only the address; nothing was written</source>
        <translation>%1: por %2 el PC no puede ajustar la línea del servidor, y el panel quedaría sin comunicación: cambie su formato o velocidad por el puerto RFC 2217 del servidor (rfc2217://HOST:PORT) o por un puerto serie local, o cambie solo la dirección; no se ha escrito nada</translation>
    </message>
    <message>
        <source>the server&apos;s line</source>
        <translation>la línea del servidor</translation>
    </message>
    <message>
        <source>addresses only, at the server&apos;s line; use rfc2217:// to try speeds and formats</source>
        <translation>solo direcciones, a la línea del servidor; use rfc2217:// para probar velocidades y formatos</translation>
    </message>
    <message>
        <source>addresses only, at the gateway&apos;s own line</source>
        <translation>solo direcciones, a la línea propia de la pasarela</translation>
    </message>
    <message>
        <source>%1: panel at address %2, at the server&apos;s line</source>
        <translation>%1: panel en la dirección %2, a la línea del servidor</translation>
    </message>
</context>
<context>
    <name>CommandTableWords</name>
    <message>
        <source>probe each address (1..247) at each speed and format asked (the current
ones unless given); stop at the first panel unless --all</source>
        <translation>prueba cada dirección (1..247) a cada velocidad y formato pedidos (los actuales
si no se dan); se detiene en el primer panel salvo con --all</translation>
    </message>
    <message>
        <source>show blocks (all when none is named)</source>
        <translation>muestra bloques (todos si no se nombra ninguno)</translation>
    </message>
    <message>
        <source>change fields of one block, as named by read</source>
        <translation>cambia campos de un bloque, con los nombres que da read</translation>
    </message>
    <message>
        <source>every block into one JSON file</source>
        <translation>todos los bloques en un archivo JSON</translation>
    </message>
    <message>
        <source>check the whole file, then write bus, lines, brightness, slaves and
recalibration (comm only with --with-comm, and last), read each back</source>
        <translation>comprueba el archivo entero, luego escribe bus, lines, brightness, slaves y
recalibration (comm solo con --with-comm, y al final), y relee cada uno</translation>
    </message>
    <message>
        <source>what a restore would change, field by field</source>
        <translation>lo que cambiaría un restore, campo a campo</translation>
    </message>
    <message>
        <source>show the panel&apos;s clock, set it at the PC&apos;s next full minute, or set it</source>
        <translation>muestra el reloj del panel, lo pone en hora en el siguiente minuto entero del PC, o lo ajusta</translation>
    </message>
    <message>
        <source>show the status flags, or clear flags</source>
        <translation>muestra los indicadores de estado, o borra indicadores</translation>
    </message>
    <message>
        <source>change the panel&apos;s own address, format and speed; the PC follows</source>
        <translation>cambia la dirección, el formato y la velocidad del propio panel; el PC los sigue</translation>
    </message>
    <message>
        <source>read the display lines&apos; setup, then poll the values they show (and the
registers of LIST, 7500..7649) every S seconds (0.2..60, 1 by default), one row
a poll as the panel shows them, with alarm marks; N polls (until Ctrl+C when
not given); --csv writes time,register,value rows</source>
        <translation>lee la configuración de las líneas de visualización y consulta los valores que muestran (y
los registros de LISTA, 7500..7649) cada S segundos (0.2..60, 1 por defecto), una fila
por consulta como los muestra el panel, con marcas de alarma; N consultas (hasta Ctrl+C
si no se da); --csv escribe filas time,register,value</translation>
    </message>
    <message>
        <source>one pass: does the panel answer, its fault flags, its meters&apos; errors and its
clock&apos;s offset; exit code 7 when all answer and one needs attention</source>
        <translation>una pasada: si el panel responde, sus indicadores de falla, los errores de sus
medidores y el desfase de su reloj; código de salida 7 si todos responden y uno
requiere atención</translation>
    </message>
    <message>
        <source>serve the panels to Prometheus: /probe?target=PANEL (of the site file) or
/probe?port=PORT&amp;address=N, and /metrics; on 127.0.0.1:9727 unless --listen</source>
        <translation>servir los paneles a Prometheus: /probe?target=PANEL (del archivo de sitio) o
/probe?port=PUERTO&amp;address=N, y /metrics; en 127.0.0.1:9727 salvo --listen</translation>
    </message>
    <message>
        <source>the commissioning report of each panel: every block in words, the status, what
the lines show, the line&apos;s health and the differences from a reference file; an
A4 PDF (report-{port}-{address}.pdf unless told), or HTML; of a backup file too,
with no panel; --doctor runs the line doctor first and adds its findings</source>
        <translation>el informe de puesta en marcha de cada panel: cada bloque en palabras, el
estado, lo que muestran las líneas, la salud de la línea y las diferencias con un
fichero de referencia; un PDF A4 (report-{port}-{address}.pdf si no se indica otro),
o HTML; también de un fichero de copia, sin panel; --doctor pasa antes el diagnóstico
de la línea y añade sus hallazgos</translation>
    </message>
    <message>
        <source>find out why the panel does not answer, or answers badly: the port, another
master on the bus, the answers and their times, an adapter&apos;s echo, the search
over formats, speeds and addresses; each cause with its evidence and what to do;
exit code 0 healthy, 8 a cause found, 9 nothing heard</source>
        <translation>averiguar por qué el panel no contesta, o contesta mal: el puerto, otro
maestro en el bus, las respuestas y sus tiempos, el eco de un adaptador, la
búsqueda por formatos, velocidades y direcciones; cada causa con su prueba y qué
hacer; código de salida 0 sano, 8 una causa hallada, 9 nada oído</translation>
    </message>
    <message>
        <source>read slave meter N (1..10) as the panel reads it: record N and the measurement
bus from the panel, then the meter at its address, register, count and kind, at
the bus&apos;s format, speed and time-out, with the PC&apos;s adapter on the bus (the
--port moved there, or --bus-port); its values in every kind and with the words
swapped, the plausible ones marked; nothing is written</source>
        <translation>leer el medidor esclavo N (1..10) como lo lee el panel: el registro N y el bus
de medida del panel, luego el medidor en su dirección, registro, cantidad y tipo,
con el formato, la velocidad y la espera del bus, con el adaptador del PC en el
bus (el --port llevado allí, o --bus-port); sus valores en cada tipo y con las
palabras intercambiadas, marcados los plausibles; no se escribe nada</translation>
    </message>
    <message>
        <source>open the line and send nothing: print each frame that passes, decoded and
paired (a line each; --csv a row each), then per address (with --records, per
slave record of the backup FILE, values in its type) the polls, answers, no
answers, exceptions, damaged frames and answer times; for S seconds, or until
Ctrl+C</source>
        <translation>abrir la línea sin enviar nada: cada trama que pasa, descifrada y emparejada
(una línea cada una; --csv una fila), y luego por dirección (con --records, por
registro de esclavo del ARCHIVO de copia, los valores en su tipo) las consultas,
respuestas, consultas sin respuesta, excepciones, tramas dañadas y tiempos de
respuesta; durante S segundos, o hasta Ctrl+C</translation>
    </message>
</context>
<context>
    <name>ContextWords</name>
    <message>
        <source>%1 address %2</source>
        <translation>%1 dirección %2</translation>
    </message>
    <message>
        <source>%1.%2: sent %3, reads back %4</source>
        <translation>%1.%2: enviado %3, se relee %4</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrumpido</translation>
    </message>
    <message>
        <source>the server&apos;s line</source>
        <translation>la línea del servidor</translation>
    </message>
    <message>
        <source>%1: tried %2 at %3, address %4, answer budget %5 ms; find the panel with %6, or give it longer with --timeout MS</source>
        <translation>%1: probado %2 a %3, dirección %4, espera de respuesta %5 ms; busque el panel con %6, o dele más tiempo con --timeout MS</translation>
    </message>
</context>
<context>
    <name>CtlMainWords</name>
    <message>
        <source>%1: unexpected error: %2</source>
        <translation>%1: error inesperado: %2</translation>
    </message>
    <message>
        <source>%1 (nothing written)</source>
        <translation>%1 (no se ha escrito nada)</translation>
    </message>
    <message>
        <source>--port %1 given twice</source>
        <translation>--port %1 dado dos veces</translation>
    </message>
</context>
<context>
    <name>DoctorCliWords</name>
    <message>
        <source>%1: step %2 of %3: %4</source>
        <translation>%1: paso %2 de %3: %4</translation>
    </message>
    <message>
        <source>  evidence: %1</source>
        <translation>  prueba: %1</translation>
    </message>
    <message>
        <source>  what to do: %1</source>
        <translation>  qué hacer: %1</translation>
    </message>
</context>
<context>
    <name>ExporterWords</name>
    <message>
        <source>--listen %1: give ADDR:PORT, e.g. 127.0.0.1:9727</source>
        <translation>--listen %1: indique DIRECCIÓN:PUERTO, p. ej. 127.0.0.1:9727</translation>
    </message>
    <message>
        <source>cannot listen on %1:%2 (in use, or not an address of this machine?)</source>
        <translation>no se puede escuchar en %1:%2 (¿en uso, o no es una dirección de esta máquina?)</translation>
    </message>
    <message>
        <source>exporter listening on %1:%2</source>
        <translation>exportador escuchando en %1:%2</translation>
    </message>
</context>
<context>
    <name>FieldInputWords</name>
    <message>
        <source>&apos;%1&apos; is no number (use a point for decimals)</source>
        <translation>&apos;%1&apos; no es un número (use un punto para los decimales)</translation>
    </message>
    <message>
        <source>%1 is beyond single precision (about ±3.4E38)</source>
        <translation>%1 supera la precisión simple (unos ±3.4E38)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number within %2..%3</source>
        <translation>&apos;%1&apos; no es un número entero de %2..%3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not one of %2</source>
        <translation>&apos;%1&apos; no es uno de %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no time of day HH:MM</source>
        <translation>&apos;%1&apos; no es una hora del día HH:MM</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no date YYYY-MM-DD</source>
        <translation>&apos;%1&apos; no es una fecha AAAA-MM-DD</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is neither on nor off</source>
        <translation>&apos;%1&apos; no es ni on ni off</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a time-out of %2..%3 ms</source>
        <translation>&apos;%1&apos; no es un time out de %2..%3 ms</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a register of %2..%3</source>
        <translation>&apos;%1&apos; no es un registro de %2..%3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number within -32768..65535</source>
        <translation>&apos;%1&apos; no es un número entero de -32768..65535</translation>
    </message>
    <message>
        <source>no field &apos;%1&apos; in %2 (fields: %3)</source>
        <translation>no hay ningún campo &apos;%1&apos; en %2 (campos: %3)</translation>
    </message>
</context>
<context>
    <name>FieldsWords</name>
    <message>
        <source>frame format</source>
        <translation>formato de trama</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>velocidad</translation>
    </message>
    <message>
        <source>number format</source>
        <translation>formato de número</translation>
    </message>
    <message>
        <source>value type</source>
        <translation>tipo de valor</translation>
    </message>
    <message>
        <source>? (code %1)</source>
        <translation>? (código %1)</translation>
    </message>
    <message>
        <source> (no date)</source>
        <translation> (no es una fecha)</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>? (position %1)</source>
        <translation>? (posición %1)</translation>
    </message>
    <message>
        <source>%1 is outside %2..%3</source>
        <translation>%1 está fuera de %2..%3</translation>
    </message>
    <message>
        <source>%1 is no %2 code</source>
        <translation>%1 no es un código de %2</translation>
    </message>
    <message>
        <source>%1 is no time of day (hour × 100 + minute)</source>
        <translation>%1 no es una hora del día (hora × 100 + minuto)</translation>
    </message>
    <message>
        <source>%1 and %2 make no date</source>
        <translation>%1 y %2 no forman una fecha</translation>
    </message>
    <message>
        <source>%1 is neither 0 (off) nor 1 (on)</source>
        <translation>%1 no es ni 0 (off) ni 1 (on)</translation>
    </message>
    <message>
        <source>%1 is not a finite number</source>
        <translation>%1 no es un número finito</translation>
    </message>
    <message>
        <source>%1 is outside %2..%3 (%4..%5 ms)</source>
        <translation>%1 está fuera de %2..%3 (%4..%5 ms)</translation>
    </message>
    <message>
        <source>%1 is outside 0..%2 (registers %3..%4)</source>
        <translation>%1 está fuera de 0..%2 (registros %3..%4)</translation>
    </message>
    <message>
        <source>register %1</source>
        <translation>registro %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>falta</translation>
    </message>
    <message>
        <source>%1 does not fit 16 bits</source>
        <translation>%1 no cabe en 16 bits</translation>
    </message>
    <message>
        <source>register %1 (%2)</source>
        <translation>registro %1 (%2)</translation>
    </message>
</context>
<context>
    <name>HelpWords</name>
    <message>
        <source>%1..%2 ms</source>
        <translation>%1..%2 ms</translation>
    </message>
    <message>
        <source>0 = not polled</source>
        <translation>0 = sin lectura</translation>
    </message>
    <message>
        <source>Blocks: %1.</source>
        <translation>Bloques: %1.</translation>
    </message>
    <message>
        <source>Fields of each block (as read shows them and write takes them):</source>
        <translation>Campos de cada bloque (como los muestra read y los toma write):</translation>
    </message>
    <message>
        <source>Ports behind the network, for --port and $HB27_COMn:
  socket://HOST:PORT   a device server&apos;s raw TCP port; its line is set on the
                       server, so scan tries addresses only and change-comm
                       changes the address only
  rfc2217://HOST:PORT  a device server&apos;s RFC 2217 port: hb27ctl sets its line,
                       as on a serial port
  modbus-tcp://HOST[:PORT]
                       a Modbus TCP gateway (port 502 unless given); the unit
                       id is the panel&apos;s address
</source>
        <translation>Puertos por la red, para --port y $HB27_COMn:
  socket://HOST:PORT   el puerto TCP directo de un servidor de puertos; su línea
                       se ajusta en el servidor, así que scan prueba solo
                       direcciones y change-comm cambia solo la dirección
  rfc2217://HOST:PORT  el puerto RFC 2217 de un servidor de puertos: hb27ctl
                       ajusta su línea, como en un puerto serie
  modbus-tcp://HOST[:PORT]
                       una pasarela Modbus TCP (puerto 502 si no se da); el
                       identificador de unidad es la dirección del panel
</translation>
    </message>
    <message>
        <source>Usage: hb27ctl [OPTION]... COMMAND [ARGS]

Finds, reads, backs up, restores and clones PX7 and QM9 display panels over Modbus RTU.

Commands:
%2
%1
Options:
%3
%4
Files given to backup may hold {address} and {port}, one file per panel; with --site
also {panel}, {bus} and {site}.
Restoring onto another address or port is a clone.

Exit codes (with several panels, the highest):
  0  done
  1  usage: an unknown command, block, field or option, a value out of range
  2  the port cannot be opened
  3  no answer (or a garbled one) from the panel
  4  the panel refused (a Modbus exception), or the port refused the change:
     change-comm of a format or speed over socket:// or modbus-tcp://
  5  a bad file: unreadable, not a backup, or values a panel must not get
  6  a restore or write whose read-back differs
  7  check: every panel answered, and one reports a fault, a meter&apos;s error or a clock
     more than a minute off (ranks below every failure)
  8  doctor: it named a cause (its findings say which, and what to do)
  9  doctor: not a byte heard at any setting
  130  interrupted (Ctrl+C): the port is closed and unlocked
</source>
        <translation>Uso: hb27ctl [OPCIÓN]... ORDEN [ARGUMENTOS]

Busca, lee, copia, restaura y clona paneles PX7 y QM9 por Modbus RTU.

Órdenes:
%2
%1
Opciones:
%3
%4
Los archivos de backup pueden llevar {address} y {port}: un archivo por panel; con
--site también {panel}, {bus} y {site}.
Restaurar en otra dirección u otro puerto es clonar.

Códigos de salida (con varios paneles, el mayor):
  0  hecho
  1  uso: orden, bloque, campo u opción desconocidos, un valor fuera de rango
  2  el puerto no se puede abrir
  3  sin respuesta (o una ilegible) del panel
  4  el panel se negó (una excepción Modbus), o el puerto rechazó el cambio:
     change-comm de un formato o velocidad por socket:// o modbus-tcp://
  5  un archivo malo: ilegible, no es una copia, o valores que un panel no debe recibir
  6  un restore o write cuya relectura difiere
  7  check: todos los paneles respondieron y uno señala una falla, un error de un
     medidor o un reloj desfasado más de un minuto (cede ante cualquier fallo)
  8  doctor: nombró una causa (sus hallazgos dicen cuál y qué hacer)
  9  doctor: ni un byte oído con ningún ajuste
  130  interrumpido (Ctrl+C): el puerto queda cerrado y desbloqueado
</translation>
    </message>
</context>
<context>
    <name>ListenWords</name>
    <message>
        <source>%1: the file holds no slave records</source>
        <translation>%1: el archivo no tiene registros de esclavos</translation>
    </message>
    <message>
        <source>listen takes only options</source>
        <translation>listen solo admite opciones</translation>
    </message>
    <message>
        <source>%1: listening at %2, sending nothing%3</source>
        <translation>%1: escuchando a %2, sin enviar nada%3</translation>
    </message>
    <message>
        <source> (Ctrl+C ends)</source>
        <translation> (Ctrl+C termina)</translation>
    </message>
    <message>
        <source>%1: the line was lost while listening</source>
        <translation>%1: se perdió la línea mientras se escuchaba</translation>
    </message>
</context>
<context>
    <name>MeterReadWords</name>
    <message>
        <source>meter %1 (address %2, %3 values of %4 from register %5) on %6 at %7 %8, time-out %9 ms</source>
        <translation>medidor %1 (dirección %2, %3 valores de %4 desde el registro %5) en %6 a %7 %8, espera %9 ms</translation>
    </message>
    <message>
        <source>meter %1 is not polled: its address is 0</source>
        <translation>el medidor %1 no se consulta: su dirección es 0</translation>
    </message>
    <message>
        <source>meter %1&apos;s record is no setting the panel polls (address %2, count %3, kind %4)</source>
        <translation>el registro del medidor %1 no es una configuración que el panel consulte (dirección %2, registros %3, tipo %4)</translation>
    </message>
    <message>
        <source>the measurement bus holds no setting the panel runs (time-out %1, format %2)</source>
        <translation>el bus de medida no tiene una configuración que el panel use (espera %1, tipo %2)</translation>
    </message>
    <message>
        <source>the measurement bus runs at %1 baud, a speed the PC&apos;s line has not; the meter cannot be read as the panel reads it</source>
        <translation>el bus de medida va a %1 baudios, una velocidad que la línea del PC no tiene; el medidor no se puede leer como lo lee el panel</translation>
    </message>
</context>
<context>
    <name>MeterWords</name>
    <message>
        <source>  bytes: %1</source>
        <translation>  bytes: %1</translation>
    </message>
    <message>
        <source>words swapped</source>
        <translation>palabras intercambiadas</translation>
    </message>
    <message>
        <source>as sent</source>
        <translation>como llegan</translation>
    </message>
    <message>
        <source>  (plausible)</source>
        <translation>  (plausible)</translation>
    </message>
    <message>
        <source>  &lt;- as the panel reads it</source>
        <translation>  &lt;- como lo lee el panel</translation>
    </message>
    <message>
        <source>meter: read N, with N the slave record 1..10</source>
        <translation>meter: read N, con N el registro de esclavo 1..10</translation>
    </message>
    <message>
        <source>meter: one --port and one --address, the panel whose record it is</source>
        <translation>meter: un --port y una --address, el panel del que es el registro</translation>
    </message>
    <message>
        <source>%1: %2: %3; tried function 3, nothing written</source>
        <translation>%1: %2: %3; se probó la función 3, no se escribió nada</translation>
    </message>
</context>
<context>
    <name>OptionTableWords</name>
    <message>
        <source>COMn|PATH</source>
        <translation>COMn|RUTA</translation>
    </message>
    <message>
        <source>serial port (COM1); COMn opens what it opens in hb27: $HB27_COMn,
else the device chosen there, else for COM1 the one USB
adapter plugged in, else /dev/ttyS&lt;n-1&gt;.
Give it more than once for several ports, each in a thread.</source>
        <translation>puerto serie (COM1); COMn abre lo que abre en hb27: $HB27_COMn,
si no el dispositivo elegido allí, si no para COM1 el único
adaptador USB conectado, si no /dev/ttyS&lt;n-1&gt;.
Puede darse varias veces para varios puertos, cada uno en un hilo.</translation>
    </message>
    <message>
        <source>LIST</source>
        <translation>LISTA</translation>
    </message>
    <message>
        <source>panel address(es): 5, 1,2,5 or 1-10 (1)</source>
        <translation>dirección(es) del panel: 5, 1,2,5 o 1-10 (1)</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>%1 (8n2)</source>
        <translation>%1 (8n2)</translation>
    </message>
    <message>
        <source>RATE</source>
        <translation>VELOCIDAD</translation>
    </message>
    <message>
        <source>%1 (9600)</source>
        <translation>%1 (9600)</translation>
    </message>
    <message>
        <source>MS</source>
        <translation>MS</translation>
    </message>
    <message>
        <source>answer budget beyond the wire time (1000; scan: 20)</source>
        <translation>espera de respuesta además del tiempo en la línea (1000; scan: 20)</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>further tries after no answer or a bad CRC (1; scan: 0)</source>
        <translation>intentos más tras no responder o un CRC malo (1; scan: 0)</translation>
    </message>
    <message>
        <source>one JSON document on standard output</source>
        <translation>un documento JSON en la salida estándar</translation>
    </message>
    <message>
        <source>no progress and no notes, only results and errors</source>
        <translation>sin progreso ni notas, solo resultados y errores</translation>
    </message>
    <message>
        <source>every frame on the line, decoded, on standard error</source>
        <translation>cada trama de la línea, descifrada, en la salida de errores</translation>
    </message>
    <message>
        <source>en|es</source>
        <translation>en|es</translation>
    </message>
    <message>
        <source>the language of messages, help and trace (en); the JSON
keys and the exit codes are the same in every language</source>
        <translation>el idioma de mensajes, ayuda y traza (en); las claves JSON
y los códigos de salida son los mismos en todos los idiomas</translation>
    </message>
    <message>
        <source>this text</source>
        <translation>este texto</translation>
    </message>
    <message>
        <source>the version</source>
        <translation>la versión</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARCHIVO</translation>
    </message>
    <message>
        <source>a site file (TOML) naming buses and panels, instead of --port
and --address: each bus in a thread, its panels one at a time</source>
        <translation>un archivo de sitio (TOML) que nombra buses y paneles, en vez de --port
y --address: cada bus en un hilo, sus paneles uno a uno</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NOMBRE</translation>
    </message>
    <message>
        <source>with --site: the panel so named (more than once for several)</source>
        <translation>con --site: el panel de ese nombre (varias veces para varios)</translation>
    </message>
    <message>
        <source>with --site: every panel on the bus so named; --all: every
panel of the site (scan: every bus)</source>
        <translation>con --site: todos los paneles del bus de ese nombre; --all: todos
los paneles del sitio (scan: todos los buses)</translation>
    </message>
    <message>
        <source>on|off</source>
        <translation>on|off</translation>
    </message>
    <message>
        <source>on: drop each request&apos;s own bytes that a 2-wire adapter
gives back before the reply (off)</source>
        <translation>on: descartar los bytes de cada petición que un adaptador de 2 hilos
devuelve antes de la respuesta (off)</translation>
    </message>
</context>
<context>
    <name>OptionsWords</name>
    <message>
        <source>%1 is no address list (e.g. 1,2,5 or 1-10)</source>
        <translation>%1 no es una lista de direcciones (p. ej. 1,2,5 o 1-10)</translation>
    </message>
    <message>
        <source>%1: addresses go from 1 to 247</source>
        <translation>%1: las direcciones van de 1 a 247</translation>
    </message>
    <message>
        <source>--lang %1: one of %2</source>
        <translation>--lang %1: uno de %2</translation>
    </message>
    <message>
        <source>--%1 given more than once</source>
        <translation>--%1 dado más de una vez</translation>
    </message>
    <message>
        <source>unknown command %1 (commands: %2)</source>
        <translation>orden desconocida %1 (órdenes: %2)</translation>
    </message>
    <message>
        <source>--format %1: one of %2</source>
        <translation>--format %1: uno de %2</translation>
    </message>
    <message>
        <source>--baud %1: one of %2</source>
        <translation>--baud %1: uno de %2</translation>
    </message>
    <message>
        <source>--%1 belongs to %2, not to %3</source>
        <translation>--%1 es de %2, no de %3</translation>
    </message>
    <message>
        <source>write: %1 is not FIELD=VALUE</source>
        <translation>write: %1 no es CAMPO=VALOR</translation>
    </message>
    <message>
        <source>%1 (see hb27ctl --help)</source>
        <translation>%1 (vea hb27ctl --help)</translation>
    </message>
    <message>
        <source>no command given (see hb27ctl --help)</source>
        <translation>no se ha dado ninguna orden (vea hb27ctl --help)</translation>
    </message>
    <message>
        <source>--port needs a port name or a device path</source>
        <translation>--port necesita un nombre de puerto o la ruta de un dispositivo</translation>
    </message>
    <message>
        <source>at most 8 ports at once</source>
        <translation>como mucho 8 puertos a la vez</translation>
    </message>
    <message>
        <source>--address: %1</source>
        <translation>--address: %1</translation>
    </message>
    <message>
        <source>--timeout: milliseconds, 1..60000</source>
        <translation>--timeout: milisegundos, 1..60000</translation>
    </message>
    <message>
        <source>--retries: 0..10</source>
        <translation>--retries: 0..10</translation>
    </message>
    <message>
        <source>scan takes no arguments, only options</source>
        <translation>scan no admite argumentos, solo opciones</translation>
    </message>
    <message>
        <source>scan: give the addresses to probe with --addresses</source>
        <translation>scan: indique las direcciones que probar con --addresses</translation>
    </message>
    <message>
        <source>--addresses: %1</source>
        <translation>--addresses: %1</translation>
    </message>
    <message>
        <source>--bauds: a list such as 9600,19200, or all</source>
        <translation>--bauds: una lista como 9600,19200, o all</translation>
    </message>
    <message>
        <source>--formats: a list such as 8n1,8n2, or all</source>
        <translation>--formats: una lista como 8n1,8n2, o all</translation>
    </message>
    <message>
        <source>write: give a block and at least one FIELD=VALUE</source>
        <translation>write: indique un bloque y al menos un CAMPO=VALOR</translation>
    </message>
    <message>
        <source>%1: give exactly one FILE</source>
        <translation>%1: indique exactamente un ARCHIVO</translation>
    </message>
    <message>
        <source>clock takes no arguments; --sync or --set YYYY-MM-DDTHH:MM</source>
        <translation>clock no admite argumentos; --sync o --set AAAA-MM-DDTHH:MM</translation>
    </message>
    <message>
        <source>clock: --sync or --set, not both</source>
        <translation>clock: --sync o --set, no ambos</translation>
    </message>
    <message>
        <source>status --ack: name the flags to clear</source>
        <translation>status --ack: nombre los indicadores que borrar</translation>
    </message>
    <message>
        <source>status: flags are cleared with --ack FLAG...</source>
        <translation>status: los indicadores se borran con --ack INDICADOR...</translation>
    </message>
    <message>
        <source>change-comm takes only options</source>
        <translation>change-comm solo admite opciones</translation>
    </message>
    <message>
        <source>--to-address: 1..247</source>
        <translation>--to-address: 1..247</translation>
    </message>
    <message>
        <source>--to-format: one of %1</source>
        <translation>--to-format: uno de %1</translation>
    </message>
    <message>
        <source>--to-baud: one of 2400 .. 115200 the PC link has</source>
        <translation>--to-baud: una de las velocidades 2400 .. 115200 del enlace del PC</translation>
    </message>
    <message>
        <source>change-comm: give --to-address, --to-format or --to-baud</source>
        <translation>change-comm: indique --to-address, --to-format o --to-baud</translation>
    </message>
    <message>
        <source>watch takes only options</source>
        <translation>watch solo admite opciones</translation>
    </message>
    <message>
        <source>--interval: seconds, 0.2..60 (e.g. 0.5)</source>
        <translation>--interval: segundos, 0.2..60 (p. ej. 0.5)</translation>
    </message>
    <message>
        <source>--count: 1 or more polls</source>
        <translation>--count: 1 o más consultas</translation>
    </message>
    <message>
        <source>--registers: registers of 7500..7649, e.g. 7520,7530-7533</source>
        <translation>--registers: registros de 7500..7649, p. ej. 7520,7530-7533</translation>
    </message>
    <message>
        <source>%1: one panel at a time (it changes the panel&apos;s address and speed)</source>
        <translation>%1: un panel cada vez (cambia la dirección y la velocidad del panel)</translation>
    </message>
    <message>
        <source>--panel and --bus choose panels of a --site FILE</source>
        <translation>--panel y --bus eligen paneles de un --site ARCHIVO</translation>
    </message>
    <message>
        <source>--site names the ports and addresses: choose panels with --panel, --bus or --all</source>
        <translation>--site nombra los puertos y las direcciones: elija paneles con --panel, --bus o --all</translation>
    </message>
    <message>
        <source>%1 works on one panel given by --port and --address, not on a site</source>
        <translation>%1 trabaja sobre un panel dado por --port y --address, no sobre un sitio</translation>
    </message>
    <message>
        <source>--site: choose panels with --panel NAME, --bus NAME or --all</source>
        <translation>--site: elija paneles con --panel NOMBRE, --bus NOMBRE o --all</translation>
    </message>
    <message>
        <source>%1 takes only options</source>
        <translation>%1 solo admite opciones</translation>
    </message>
    <message>
        <source>--echo: on or off</source>
        <translation>--echo: on u off</translation>
    </message>
    <message>
        <source>--seconds: seconds, 0.1..86400 (e.g. 1.5)</source>
        <translation>--seconds: segundos, 0.1..86400 (p. ej. 1.5)</translation>
    </message>
</context>
<context>
    <name>ReadWriteWords</name>
    <message>
        <source>read: no block &apos;%1&apos; (blocks: comm, bus, lines, clock, brightness, status, slaves, recalibration)</source>
        <translation>read: no hay ningún bloque &apos;%1&apos; (bloques: comm, bus, lines, clock, brightness, status, slaves, recalibration)</translation>
    </message>
    <message>
        <source>write: no block &apos;%1&apos;</source>
        <translation>write: no hay ningún bloque &apos;%1&apos;</translation>
    </message>
    <message>
        <source>write %1: %2 is never written to the panel</source>
        <translation>write %1: %2 nunca se escribe en el panel</translation>
    </message>
    <message>
        <source>write %1: %2: %3</source>
        <translation>write %1: %2: %3</translation>
    </message>
    <message>
        <source>%1: nothing written: the block would hold %2</source>
        <translation>%1: nada escrito: el bloque tendría %2</translation>
    </message>
    <message>
        <source>%1: read back differs: %2</source>
        <translation>%1: al releer difiere: %2</translation>
    </message>
    <message>
        <source>%1: written and read back</source>
        <translation>%1: escrito y releído</translation>
    </message>
    <message>
        <source>   (not a value the screens send)</source>
        <translation>   (no es un valor que envíen las pantallas)</translation>
    </message>
    <message>
        <source>write comm: use change-comm, so that the PC follows</source>
        <translation>write comm: use change-comm, para que el PC lo siga</translation>
    </message>
    <message>
        <source>write clock: use clock --set or clock --sync</source>
        <translation>write clock: use clock --set o clock --sync</translation>
    </message>
    <message>
        <source>write status: use status --ack FLAG...</source>
        <translation>write status: use status --ack INDICADOR...</translation>
    </message>
</context>
<context>
    <name>ReportCommandWords</name>
    <message>
        <source>report --html: several panels need --out, one file each</source>
        <translation>report --html: varios paneles necesitan --out, un fichero cada uno</translation>
    </message>
    <message>
        <source>report: several panels need an --out name with {address}, one file each</source>
        <translation>report: varios paneles necesitan un nombre --out con {address}, un fichero cada uno</translation>
    </message>
    <message>
        <source>report: several ports need an --out name with {port}, one file each</source>
        <translation>report: varios puertos necesitan un nombre --out con {port}, un fichero cada uno</translation>
    </message>
    <message>
        <source>%1 (no report written)</source>
        <translation>%1 (no se ha escrito el informe)</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>no se puede escribir %1</translation>
    </message>
    <message>
        <source>%1: report written to %2</source>
        <translation>%1: informe escrito en %2</translation>
    </message>
</context>
<context>
    <name>ReportWords</name>
    <message>
        <source>The line doctor&apos;s findings</source>
        <translation>Hallazgos del diagnóstico de la línea</translation>
    </message>
    <message>
        <source>Finding</source>
        <translation>Hallazgo</translation>
    </message>
    <message>
        <source>Evidence</source>
        <translation>Indicios</translation>
    </message>
    <message>
        <source>What to do</source>
        <translation>Qué hacer</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Instalación</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Made on</source>
        <translation>Hecho el</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>read from the panel</source>
        <translation>leído del panel</translation>
    </message>
    <message>
        <source>the backup file %1, saved on %2 (no panel at hand)</source>
        <translation>el fichero de copia %1, guardado el %2 (sin panel presente)</translation>
    </message>
    <message>
        <source>Technician</source>
        <translation>Técnico</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programa</translation>
    </message>
    <message>
        <source>Commissioning report</source>
        <translation>Informe de puesta en marcha</translation>
    </message>
    <message>
        <source>Panel communication</source>
        <translation>Comunicación del panel</translation>
    </message>
    <message>
        <source>Frame format</source>
        <translation>Formato de trama</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Reloj</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Offset from the PC</source>
        <translation>Diferencia con el PC</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>By day</source>
        <translation>De día</translation>
    </message>
    <message>
        <source>By night</source>
        <translation>De noche</translation>
    </message>
    <message>
        <source>Day from</source>
        <translation>Día desde</translation>
    </message>
    <message>
        <source>Night from</source>
        <translation>Noche desde</translation>
    </message>
    <message>
        <source>Recalibration coefficients</source>
        <translation>Coeficientes de recalibración</translation>
    </message>
    <message>
        <source>Each input&apos;s value is taken as y = a·x + b.</source>
        <translation>El valor de cada entrada se toma como y = a·x + b.</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Input 1</source>
        <translation>Entrada 1</translation>
    </message>
    <message>
        <source>Input 2</source>
        <translation>Entrada 2</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Not read.</source>
        <translation>No leído.</translation>
    </message>
    <message>
        <source>No status flag is set.</source>
        <translation>No hay ningún indicador de estado activo.</translation>
    </message>
    <message>
        <source>The flags set:</source>
        <translation>Indicadores activos:</translation>
    </message>
    <message>
        <source>Differences from the reference</source>
        <translation>Diferencias con la referencia</translation>
    </message>
    <message>
        <source>Reference: %1</source>
        <translation>Referencia: %1</translation>
    </message>
    <message>
        <source>The panel holds what the reference holds.</source>
        <translation>El panel tiene lo mismo que la referencia.</translation>
    </message>
    <message>
        <source>Block</source>
        <translation>Bloque</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Referencia</translation>
    </message>
    <message>
        <source>in step with the PC</source>
        <translation>igual que el PC</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 ahead of the PC</source>
        <translation>%1 por delante del PC</translation>
    </message>
    <message>
        <source>%1 behind the PC</source>
        <translation>%1 por detrás del PC</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Línea %1</translation>
    </message>
    <message>
        <source>on</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>off</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Display lines</source>
        <translation>Líneas del visor</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>Dígitos</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarma</translation>
    </message>
    <message>
        <source>Alarm value 1</source>
        <translation>Valor de alarma 1</translation>
    </message>
    <message>
        <source>Alarm value 2</source>
        <translation>Valor de alarma 2</translation>
    </message>
    <message>
        <source>Measurement bus</source>
        <translation>Bus de medida</translation>
    </message>
    <message>
        <source>Answer wait</source>
        <translation>Espera de respuesta</translation>
    </message>
    <message>
        <source>not polled</source>
        <translation>no se consulta</translation>
    </message>
    <message>
        <source>Slave devices</source>
        <translation>Dispositivos esclavos</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Nº</translation>
    </message>
    <message>
        <source>First register</source>
        <translation>Primer registro</translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Registros</translation>
    </message>
    <message>
        <source>Kind of value</source>
        <translation>Tipo de valor</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Periodo</translation>
    </message>
    <message>
        <source>not read</source>
        <translation>no leído</translation>
    </message>
    <message>
        <source>nothing (no digits)</source>
        <translation>nada (sin dígitos)</translation>
    </message>
    <message>
        <source>nothing (no number format)</source>
        <translation>nada (sin formato de número)</translation>
    </message>
    <message>
        <source>nothing (no number)</source>
        <translation>nada (no es un número)</translation>
    </message>
    <message>
        <source>inside the band</source>
        <translation>dentro de la banda</translation>
    </message>
    <message>
        <source>below the band</source>
        <translation>por debajo de la banda</translation>
    </message>
    <message>
        <source>above the band</source>
        <translation>por encima de la banda</translation>
    </message>
    <message>
        <source>What the lines show now</source>
        <translation>Lo que muestran las líneas ahora</translation>
    </message>
    <message>
        <source>Not known: the report was made from a file.</source>
        <translation>No se sabe: el informe se hizo desde un fichero.</translation>
    </message>
    <message>
        <source>Shows</source>
        <translation>Muestra</translation>
    </message>
    <message>
        <source>Alarm band</source>
        <translation>Banda de alarma</translation>
    </message>
    <message>
        <source>Trend of the last period</source>
        <translation>Tendencia del último periodo</translation>
    </message>
    <message>
        <source>fastest %1 ms, mean %2 ms, slowest %3 ms</source>
        <translation>la más rápida %1 ms, media %2 ms, la más lenta %3 ms</translation>
    </message>
    <message>
        <source>The line during the visit</source>
        <translation>La línea durante la visita</translation>
    </message>
    <message>
        <source>Requests sent</source>
        <translation>Peticiones enviadas</translation>
    </message>
    <message>
        <source>Good replies</source>
        <translation>Respuestas buenas</translation>
    </message>
    <message>
        <source>Failures</source>
        <translation>Fallos</translation>
    </message>
    <message>
        <source>· no answer</source>
        <translation>· sin respuesta</translation>
    </message>
    <message>
        <source>· refused by the panel</source>
        <translation>· rechazadas por el panel</translation>
    </message>
    <message>
        <source>· bad CRC</source>
        <translation>· CRC erróneo</translation>
    </message>
    <message>
        <source>· from another address</source>
        <translation>· de otra dirección</translation>
    </message>
    <message>
        <source>· cut short</source>
        <translation>· incompletas</translation>
    </message>
    <message>
        <source>Late answers</source>
        <translation>Respuestas tardías</translation>
    </message>
    <message>
        <source>Stray bytes</source>
        <translation>Bytes sueltos</translation>
    </message>
    <message>
        <source>Answer times</source>
        <translation>Tiempos de respuesta</translation>
    </message>
</context>
<context>
    <name>SiteCommandsWords</name>
    <message>
        <source>%1 (%2, address %3):</source>
        <translation>%1 (%2, dirección %3):</translation>
    </message>
    <message>
        <source>backup of several panels: put {panel} in the file name, one file each</source>
        <translation>backup de varios paneles: ponga {panel} en el nombre del archivo, uno por panel</translation>
    </message>
    <message>
        <source>report of several panels: put {panel} in the --out name, one file each</source>
        <translation>informe de varios paneles: ponga {panel} en el nombre de --out, uno por panel</translation>
    </message>
</context>
<context>
    <name>WatchWords</name>
    <message>
        <source>(no register)</source>
        <translation>(sin registro)</translation>
    </message>
    <message>
        <source>(no reply)</source>
        <translation>(sin respuesta)</translation>
    </message>
    <message>
        <source>(0 digits)</source>
        <translation>(0 dígitos)</translation>
    </message>
    <message>
        <source>(format %1?)</source>
        <translation>(¿formato %1?)</translation>
    </message>
    <message>
        <source>(not a number)</source>
        <translation>(no es un número)</translation>
    </message>
    <message>
        <source> BELOW</source>
        <translation> DEBAJO</translation>
    </message>
    <message>
        <source> ABOVE</source>
        <translation> ENCIMA</translation>
    </message>
    <message>
        <source>watch: one panel at a time (one --port, one --address)</source>
        <translation>watch: un panel cada vez (un --port, una --address)</translation>
    </message>
    <message>
        <source>%1: %2 reading the display lines&apos; setup</source>
        <translation>%1: %2 al leer la configuración de las líneas</translation>
    </message>
    <message>
        <source>time        </source>
        <translation>hora        </translation>
    </message>
    <message>
        <source>%1: the port closed</source>
        <translation>%1: el puerto se ha cerrado</translation>
    </message>
    <message>
        <source>%1: %2 of %3 polls failed</source>
        <translation>%1: fallaron %2 de %3 lecturas</translation>
    </message>
    <message>
        <source>connection lost: %1; opening it again</source>
        <translation>conexión perdida: %1; se abre de nuevo</translation>
    </message>
    <message>
        <source>%1: opening again in %2 s</source>
        <translation>%1: se abre de nuevo en %2 s</translation>
    </message>
    <message>
        <source>%1: opening again</source>
        <translation>%1: abriendo de nuevo</translation>
    </message>
    <message>
        <source>connection back after %1 s</source>
        <translation>conexión recuperada tras %1 s</translation>
    </message>
    <message>
        <source>%1: the connection did not come back: %2</source>
        <translation>%1: la conexión no volvió: %2</translation>
    </message>
    <message>
        <source>%1: %2 of %3 polls failed (connection lost: %4)</source>
        <translation>%1: fallaron %2 de %3 lecturas (conexión perdida: %4)</translation>
    </message>
</context>
</TS>
