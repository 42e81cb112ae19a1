<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>AboutWindowWords</name>
    <message>
        <source>PX7  QM9 Configuration software</source>
        <translation>PX7  QM9 Configuration software</translation>
    </message>
    <message>
        <source>Ver.: 1.0.0</source>
        <translation>Ver.: 1.0.0</translation>
    </message>
    <message>
        <source>Web address</source>
        <translation>Web address</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BrightnessScreenWords</name>
    <message>
        <source>Brillo</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Dla wyświetlaczy PX określa poziom jasności dla dnia. Dla wyświetlaczy QM9 oznacza maksymalną jasność.</source>
        <translation>For PX displays, the brightness by day. For QM9 displays, the maximum brightness.</translation>
    </message>
    <message>
        <source>Dla wyświetlaczy PX określa poziom jasności dla nocy. Dla wyświetlaczy QM9 oznacza minimalną jasność.</source>
        <translation>For PX displays, the brightness by night. For QM9 displays, the minimum brightness.</translation>
    </message>
    <message>
        <source>Inicio del dia</source>
        <translation>Start of day</translation>
    </message>
    <message>
        <source>Brillo para dia</source>
        <translation>Brightness by day</translation>
    </message>
    <message>
        <source>(valor máx.)</source>
        <translation>(max. value)</translation>
    </message>
    <message>
        <source>Inicio de la noche</source>
        <translation>Start of night</translation>
    </message>
    <message>
        <source>Brillo para noche</source>
        <translation>Brightness by night</translation>
    </message>
    <message>
        <source>(valor min)</source>
        <translation>(min. value)</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Leer</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Error: Brillo para dia</source>
        <translation>Error: day brightness must be a whole number from 0 to 100</translation>
    </message>
    <message>
        <source>Error: Brillo para noche</source>
        <translation>Error: night brightness must be a whole number from 0 to 100</translation>
    </message>
</context>
<context>
    <name>CommChangeScreenWords</name>
    <message>
        <source>Cambiar communicación</source>
        <translation>Change communication</translation>
    </message>
    <message>
        <source>Precaución: Asegurar que los parámetros</source>
        <translation>Caution: make sure that the</translation>
    </message>
    <message>
        <source>de comunicaciones sean los correctors </source>
        <translation>communication settings are the right</translation>
    </message>
    <message>
        <source>para la comunicación.</source>
        <translation>ones for the connection.</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Dirección</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Cambiar</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Error en el Dirección</source>
        <translation>Error in the address</translation>
    </message>
    <message>
        <source>Enviar configuración?.</source>
        <translation>Send the settings?</translation>
    </message>
    <message>
        <source>Error de Communicaciones</source>
        <translation>Communication error</translation>
    </message>
    <message>
        <source>Enviar configurción comunicaciones</source>
        <translation>Communication settings sent</translation>
    </message>
    <message>
        <source>%1, %2 baudios, dirección %3</source>
        <translation>%1, %2 baud, address %3</translation>
    </message>
    <message>
        <source>El panel no confirmó el cambio: no responde con %1. Puede buscarlo probando otros parámetros en Configurar Comunicaciones.</source>
        <translation>The panel did not confirm the change: it does not answer at %1. You can look for it by trying other settings in Communication settings.</translation>
    </message>
    <message>
        <source>El panel responde con %1.</source>
        <translation>The panel answers at %1.</translation>
    </message>
    <message>
        <source>El panel responde ahora en la dirección %1.
¿Usar la dirección %1 en la configuración de comunicaciones?</source>
        <translation>The panel now answers at address %1.
Use address %1 in the communication settings?</translation>
    </message>
    <message>
        <source>Por este puerto de red el PC no puede cambiar la línea del servidor, y el panel quedaría sin comunicación. Para cambiar el formato o la velocidad, conéctese por el puerto RFC 2217 del servidor (rfc2217://) o por un puerto serie local; o cambie sólo la dirección. No se ha enviado nada.</source>
        <translation>Through this network port the PC cannot change the server’s line, and the panel would be cut off. To change the format or speed, connect through the server’s RFC 2217 port (rfc2217://) or a local serial port; or change only the address. Nothing was sent.</translation>
    </message>
</context>
<context>
    <name>ConnectionDialogWords</name>
    <message>
        <source>Configuración comunicaciones</source>
        <translation>Communication settings</translation>
    </message>
    <message>
        <source>Elegir dispositivo</source>
        <translation>Choose device</translation>
    </message>
    <message>
        <source>Elegir el dispositivo que abre este puerto</source>
        <translation>Choose the device this port opens</translation>
    </message>
    <message>
        <source>Puerto</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Dirección</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Enviar parámetros</source>
        <translation>Send settings</translation>
    </message>
    <message>
        <source>Otwiera okno dialogowe zmiany parametrów połaczenia</source>
        <translation>Opens the window that changes the connection settings</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>COM %1</source>
        <translation>COM %1</translation>
    </message>
    <message>
        <source>Error on el Dirección</source>
        <translation>Error in the address</translation>
    </message>
    <message>
        <source>Error en el Dirección</source>
        <translation>Error in the address</translation>
    </message>
    <message>
        <source>Todos los puertos COM los fija una variable HB27_COMn: ninguno puede abrir %1.</source>
        <translation>Every COM port is set by an HB27_COMn variable: none can open %1.</translation>
    </message>
    <message>
        <source>Suprimir eco del adaptador</source>
        <translation>Drop the adapter&apos;s echo</translation>
    </message>
    <message>
        <source>Para un adaptador RS-485 de 2 hilos que devuelve cada petición antes de la respuesta: el eco se compara con la petición y se descarta. Se recuerda para cada dispositivo.</source>
        <translation>For a 2-wire RS-485 adapter that hands each request back before the reply: the echo is compared with the request and dropped. Remembered for each device.</translation>
    </message>
</context>
<context>
    <name>DateTimeScreenWords</name>
    <message>
        <source>Fecha / Hora</source>
        <translation>Date / Time</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Hora</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Leer</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Sincronizar</source>
        <translation>Synchronise</translation>
    </message>
    <message>
        <source>Error de Comunicaciones</source>
        <translation>Communication error</translation>
    </message>
</context>
<context>
    <name>DeviceChooserWords</name>
    <message>
        <source>Elegir dispositivo</source>
        <translation>Choose device</translation>
    </message>
    <message>
        <source>Dispositivo</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Puerto</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Descripción</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Fabricante</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Número de serie</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Ruta</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Actualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Por defecto</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Olvida lo elegido: el puerto vuelve a su regla</source>
        <translation>Forgets the choice: the port follows its rule again</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Dispositivo de COM %1</source>
        <translation>Device of COM %1</translation>
    </message>
    <message>
        <source>Dispositivos serie conectados; COM %1 abrirá el elegido.</source>
        <translation>Serial devices plugged in; COM %1 will open the one chosen.</translation>
    </message>
    <message>
        <source> Mientras la variable HB27_COM%1 esté definida, manda ella.</source>
        <translation> While the variable HB27_COM%1 is set, it decides.</translation>
    </message>
    <message>
        <source>No se encontró ningún dispositivo serie.</source>
        <translation>No serial device found.</translation>
    </message>
    <message>
        <source>La ruta del dispositivo empieza por /, como /dev/ttyUSB0</source>
        <translation>A device path begins with /, as /dev/ttyUSB0</translation>
    </message>
    <message>
        <source>/dev/ttyUSB0, /dev/serial/by-id/…, /tmp/hb27/COM1, rfc2217://host:7001</source>
        <translation>/dev/ttyUSB0, /dev/serial/by-id/…, /tmp/hb27/COM1, rfc2217://host:7001</translation>
    </message>
    <message>
        <source>Por la red (servidor de puertos serie o pasarela Modbus TCP)</source>
        <translation>Over the network (serial device server or Modbus TCP gateway)</translation>
    </message>
    <message>
        <source>El PC ajusta la velocidad y el formato del servidor</source>
        <translation>The PC sets the server’s speed and format</translation>
    </message>
    <message>
        <source>192.168.1.50, armario-3.planta.local</source>
        <translation>192.168.1.50, cabinet-3.plant.local</translation>
    </message>
    <message>
        <source>Probar</source>
        <translation>Try</translation>
    </message>
    <message>
        <source>Conecta ahora con el servidor y dice cómo fue</source>
        <translation>Connects to the server now and says how it went</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Servidor</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Puerto TCP</source>
        <translation>TCP port</translation>
    </message>
    <message>
        <source>%1: conectado.</source>
        <translation>%1: connected.</translation>
    </message>
    <message>
        <source>%1: el servidor acepta la conexión (%2).</source>
        <translation>%1: the server accepts the connection (%2).</translation>
    </message>
</context>
<context>
    <name>DisplayLinesScreenWords</name>
    <message>
        <source>Configurar Visualización</source>
        <translation>Display lines</translation>
    </message>
    <message>
        <source>Activar alarma</source>
        <translation>Alarm on</translation>
    </message>
    <message>
        <source>Alarma valor 1</source>
        <translation>Alarm value 1</translation>
    </message>
    <message>
        <source>Alarma valor 2</source>
        <translation>Alarm value 2</translation>
    </message>
    <message>
        <source>Numero de digitos</source>
        <translation>Number of digits</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Registro visualizado</source>
        <translation>Register shown</translation>
    </message>
    <message>
        <source>Enviar configuración</source>
        <translation>Send settings</translation>
    </message>
    <message>
        <source>Leer configuración</source>
        <translation>Read settings</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Error de Comunicaciones</source>
        <translation>Communication error</translation>
    </message>
    <message>
        <source>Error en el número de digitos</source>
        <translation>Error in the number of digits</translation>
    </message>
    <message>
        <source>Error en el alarma valor</source>
        <translation>Error in the alarm value</translation>
    </message>
    <message>
        <source>Linea I</source>
        <translation>Line I</translation>
    </message>
    <message>
        <source>Linea II</source>
        <translation>Line II</translation>
    </message>
    <message>
        <source>Linea III</source>
        <translation>Line III</translation>
    </message>
    <message>
        <source>Linea IV</source>
        <translation>Line IV</translation>
    </message>
</context>
<context>
    <name>EngineTextsWords</name>
    <message>
        <source>COM %1</source>
        <translation>COM %1</translation>
    </message>
    <message>
        <source>No se puede abrir el puerto %1</source>
        <translation>The port %1 cannot be opened</translation>
    </message>
    <message>
        <source>%1 x%2</source>
        <translation>%1 x%2</translation>
    </message>
    <message>
        <source>Lectura cancelada en el bloque «%1».</source>
        <translation>Reading cancelled at the block “%1”.</translation>
    </message>
    <message>
        <source>No se pudo leer el bloque «%1» (registros %2): %3.</source>
        <translation>The block “%1” (registers %2) could not be read: %3.</translation>
    </message>
    <message>
        <source>Envío cancelado al releer el bloque «%1».</source>
        <translation>Sending cancelled while reading back the block “%1”.</translation>
    </message>
    <message>
        <source>No se pudo releer el bloque «%1» (registros %2): %3.</source>
        <translation>The block “%1” (registers %2) could not be read back: %3.</translation>
    </message>
    <message>
        <source>Envío cancelado.</source>
        <translation>Sending cancelled.</translation>
    </message>
    <message>
        <source>El panel rechazó «%1»: %2.</source>
        <translation>The panel refused “%1”: %2.</translation>
    </message>
    <message>
        <source>No se pudo escribir el bloque «%1» (registros %2): %3.</source>
        <translation>The block “%1” (registers %2) could not be written: %3.</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source> El panel responde a los %1 s; sube «Espera de respuesta» (ahora %2 ms).</source>
        <translation> The panel answers after %1 s; raise “Answer wait” (now %2 ms).</translation>
    </message>
</context>
<context>
    <name>FileDialogsWords</name>
    <message>
        <source>Configuración de panel (*.json);;Todos los archivos (*)</source>
        <translation>Panel configuration (*.json);;All files (*)</translation>
    </message>
</context>
<context>
    <name>FindPanelWords</name>
    <message>
        <source>Buscar panel</source>
        <translation>Find panel</translation>
    </message>
    <message>
        <source>&amp;Puerto</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>&amp;Direcciones desde</source>
        <translation>A&amp;ddresses from</translation>
    </message>
    <message>
        <source>&amp;hasta</source>
        <translation>&amp;to</translation>
    </message>
    <message>
        <source>Velocidades</source>
        <translation>Speeds</translation>
    </message>
    <message>
        <source>&amp;Todas</source>
        <translation>&amp;All</translation>
    </message>
    <message>
        <source>Formatos</source>
        <translation>Formats</translation>
    </message>
    <message>
        <source>T&amp;odos</source>
        <translation>A&amp;ll</translation>
    </message>
    <message>
        <source>&amp;Seguir buscando tras el primer panel encontrado</source>
        <translation>&amp;Keep searching after the first panel found</translation>
    </message>
    <message>
        <source>Elija dónde buscar y pulse «Buscar».</source>
        <translation>Choose where to search and press “Search”.</translation>
    </message>
    <message>
        <source>Paneles &amp;encontrados</source>
        <translation>Panels &amp;found</translation>
    </message>
    <message>
        <source>&amp;Buscar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Usar este panel</source>
        <translation>&amp;Use this panel</translation>
    </message>
    <message>
        <source>Esper&amp;a de respuesta al guardar y cargar</source>
        <translation>Answer &amp;wait when saving and loading</translation>
    </message>
    <message>
        <source>Marque al menos una velocidad y un formato.</source>
        <translation>Tick at least one speed and one format.</translation>
    </message>
    <message>
        <source>Buscando…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>Búsqueda interrumpida.</source>
        <translation>Search interrupted.</translation>
    </message>
    <message>
        <source>Búsqueda cancelada.</source>
        <translation>Search cancelled.</translation>
    </message>
    <message>
        <source>Ningún panel ha respondido.</source>
        <translation>No panel answered.</translation>
    </message>
    <message>
        <source>Un panel encontrado.</source>
        <translation>One panel found.</translation>
    </message>
    <message numerus="yes">
        <source>%n paneles encontrados.</source>
        <translation>
            <numerusform>%n panel found.</numerusform>
            <numerusform>%n panels found.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %1 de %n pruebas en %2.</source>
        <translation>
            <numerusform> %1 of %n try in %2.</numerusform>
            <numerusform> %1 of %n tries in %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>Dirección %1 · %2 · quedan %3</source>
        <translation>Address %1 · %2 · %3 left</translation>
    </message>
    <message>
        <source>Dirección %1 · %2 · quedan como mucho %3</source>
        <translation>Address %1 · %2 · at most %3 left</translation>
    </message>
    <message>
        <source>Terminado</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Comunicaciones ajustadas al panel encontrado: %1, %2, dirección %3.</source>
        <translation>Communication set to the panel found: %1, %2, address %3.</translation>
    </message>
    <message>
        <source>Dirección %1 · %2 · %3</source>
        <translation>Address %1 · %2 · %3</translation>
    </message>
</context>
<context>
    <name>FrameTableModelWords</name>
    <message>
        <source>Hora</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Sentido</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Línea</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Contenido</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>JobWidgetsWords</name>
    <message>
        <source>Cancelando…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>Esperando a «%1»: la línea está ocupada; el trabajo sigue después…</source>
        <translation>Waiting for “%1”: the line is busy; the job goes on afterwards…</translation>
    </message>
    <message>
        <source>Lo que el panel puede tardar en responder, además del tiempo de la trama en la línea. La espera termina en cuanto llega la respuesta entera. La búsqueda de paneles usa su propio tiempo, más corto.</source>
        <translation>What the panel may take to answer, beyond the frame’s time on the line. The wait ends as soon as the whole answer has come. The panel search uses its own, shorter time.</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Es&amp;pera de respuesta</source>
        <translation>Answer &amp;wait</translation>
    </message>
</context>
<context>
    <name>LineDoctorWords</name>
    <message>
        <source>Puerto</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Escuchar el bus</source>
        <translation>Listening to the bus</translation>
    </message>
    <message>
        <source>Preguntar al panel</source>
        <translation>Asking the panel</translation>
    </message>
    <message>
        <source>Buscar el panel con otros ajustes</source>
        <translation>Searching for the panel at other settings</translation>
    </message>
    <message>
        <source>Terminado</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>El panel responde bien con los ajustes actuales.</source>
        <translation>The panel answers well at the current settings.</translation>
    </message>
    <message>
        <source>Diagnóstico terminado: lo que más importa va primero.</source>
        <translation>Diagnosis done: what matters most comes first.</translation>
    </message>
    <message>
        <source>No se ha oído nada en la línea con ningún ajuste.</source>
        <translation>Nothing was heard on the line at any setting.</translation>
    </message>
    <message>
        <source>Diagnóstico cancelado: lo encontrado hasta aquí.</source>
        <translation>Diagnosis cancelled: what was found so far.</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>Diagnóstico de la línea</source>
        <translation>Line diagnosis</translation>
    </message>
    <message>
        <source>Comprueba el puerto, escucha el bus sin enviar nada, pregunta al panel varias veces con los ajustes actuales y, si no responde, lo busca con otros formatos, velocidades y direcciones. Cada hallazgo dice la causa, en qué se nota y qué hacer; el monitor muestra cada byte.</source>
        <translation>Checks the port, listens to the bus without sending anything, asks the panel several times at the current settings and, when it does not answer, looks for it at other formats, speeds and addresses. Each finding says the cause, how it shows and what to do; the monitor shows every byte.</translation>
    </message>
    <message>
        <source>Pulse «Diagnosticar» para empezar.</source>
        <translation>Press “Diagnose” to start.</translation>
    </message>
    <message>
        <source>Hallazgos</source>
        <translation>Findings</translation>
    </message>
    <message>
        <source>&amp;Diagnosticar</source>
        <translation>&amp;Diagnose</translation>
    </message>
    <message>
        <source>%1 (%2) · %3 · dirección %4 · «Espera de respuesta» %5 ms</source>
        <translation>%1 (%2) · %3 · address %4 · “Answer wait” %5 ms</translation>
    </message>
    <message>
        <source> · eco del adaptador suprimido</source>
        <translation> · adapter&apos;s echo dropped</translation>
    </message>
    <message>
        <source>Diagnosticando…</source>
        <translation>Diagnosing…</translation>
    </message>
    <message>
        <source>Paso %1 de %2: %3</source>
        <translation>Step %1 of %2: %3</translation>
    </message>
    <message>
        <source>Qué hacer: %1</source>
        <translation>What to do: %1</translation>
    </message>
    <message>
        <source>Subir «Espera de respuesta» a %1 s</source>
        <translation>Raise “Answer wait” to %1 s</translation>
    </message>
    <message>
        <source>Usar dirección %1, %2, %3</source>
        <translation>Use address %1, %2, %3</translation>
    </message>
    <message>
        <source>Suprimir el eco del adaptador</source>
        <translation>Drop the adapter&apos;s echo</translation>
    </message>
    <message>
        <source>Dejar de suprimir el eco del adaptador</source>
        <translation>Stop dropping the adapter&apos;s echo</translation>
    </message>
    <message>
        <source>Hecho: «Espera de respuesta» es ahora %1 ms.</source>
        <translation>Done: “Answer wait” is now %1 ms.</translation>
    </message>
    <message>
        <source>Hecho: las comunicaciones usan ahora la dirección %1, %2 (Configuración comunicaciones lo muestra).</source>
        <translation>Done: the connection now uses address %1, %2 (Communication settings shows it).</translation>
    </message>
    <message>
        <source>Hecho: se suprime el eco del adaptador («Suprimir eco del adaptador», marcado en Configuración comunicaciones).</source>
        <translation>Done: the adapter&apos;s echo is dropped (“Drop the adapter&apos;s echo”, ticked in Communication settings).</translation>
    </message>
    <message>
        <source>Hecho: ya no se suprime el eco del adaptador.</source>
        <translation>Done: the adapter&apos;s echo is no longer dropped.</translation>
    </message>
    <message>
        <source> Pulse «Diagnosticar» para comprobarlo.</source>
        <translation> Press “Diagnose” to check it.</translation>
    </message>
    <message>
        <source>Cancelando…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>Suprimir eco del adaptador</source>
        <translation>Drop the adapter&apos;s echo</translation>
    </message>
    <message>
        <source>Espera de respuesta</source>
        <translation>Answer wait</translation>
    </message>
    <message>
        <source>«%1»</source>
        <translation>“%1”</translation>
    </message>
</context>
<context>
    <name>ListeningWords</name>
    <message>
        <source>Se perdió la línea mientras se escuchaba.</source>
        <translation>The line was lost while listening.</translation>
    </message>
    <message>
        <source>No se pudo abrir el puerto.</source>
        <translation>The port could not be opened.</translation>
    </message>
</context>
<context>
    <name>LivePollerWords</name>
    <message>
        <source>en pausa: la línea está pedida</source>
        <translation>paused: the line is asked for</translation>
    </message>
    <message>
        <source>en pausa: «%1» usa la línea</source>
        <translation>paused: “%1” uses the line</translation>
    </message>
    <message>
        <source>el puerto se ha cerrado</source>
        <translation>the port has closed</translation>
    </message>
</context>
<context>
    <name>LiveValuesRowsWords</name>
    <message>
        <source>Línea I</source>
        <translation>Line I</translation>
    </message>
    <message>
        <source>Línea II</source>
        <translation>Line II</translation>
    </message>
    <message>
        <source>Línea III</source>
        <translation>Line III</translation>
    </message>
    <message>
        <source>Línea IV</source>
        <translation>Line IV</translation>
    </message>
    <message>
        <source>la línea no tiene registro (posición %1)</source>
        <translation>the line has no register (position %1)</translation>
    </message>
    <message>
        <source>0 dígitos: la línea no muestra nada</source>
        <translation>0 digits: the line shows nothing</translation>
    </message>
    <message>
        <source>formato desconocido (%1)</source>
        <translation>unknown format (%1)</translation>
    </message>
    <message>
        <source>registro sin lectura</source>
        <translation>register not read</translation>
    </message>
    <message>
        <source>no cabe en %1 dígitos</source>
        <translation>does not fit in %1 digits</translation>
    </message>
    <message>
        <source>el registro no guarda un número</source>
        <translation>the register holds no number</translation>
    </message>
    <message>
        <source>▼ por debajo</source>
        <translation>▼ below</translation>
    </message>
    <message>
        <source>▲ por encima</source>
        <translation>▲ above</translation>
    </message>
    <message>
        <source>configuración de las líneas sin leer</source>
        <translation>lines’ setup not read</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>sondeo detenido</source>
        <translation>polling stopped</translation>
    </message>
    <message>
        <source>sondeando cada %1 s</source>
        <translation>polling every %1 s</translation>
    </message>
    <message>
        <source> · leyendo la configuración de las líneas</source>
        <translation> · reading the lines’ setup</translation>
    </message>
    <message>
        <source>%1 · %2 lecturas, %3 fallidas, %4 valores sin lectura · %5 muestras</source>
        <translation>%1 · %2 reads, %3 failed, %4 values not read · %5 samples</translation>
    </message>
    <message>
        <source>no se puede escribir %1</source>
        <translation>%1 cannot be written</translation>
    </message>
    <message>
        <source>Exportar los valores</source>
        <translation>Export the values</translation>
    </message>
    <message>
        <source>CSV (*.csv);;Todos los archivos (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>No se pudo guardar %1: %2</source>
        <translation>%1 could not be saved: %2</translation>
    </message>
    <message>
        <source>Guardar el gráfico</source>
        <translation>Save the chart</translation>
    </message>
    <message>
        <source>PNG (*.png);;Todos los archivos (*)</source>
        <translation>PNG (*.png);;All files (*)</translation>
    </message>
    <message>
        <source>desactivada</source>
        <translation>off</translation>
    </message>
    <message>
        <source>dentro</source>
        <translation>inside</translation>
    </message>
    <message>
        <source> · dirección %1</source>
        <translation> · address %1</translation>
    </message>
    <message>
        <source>HB27 · Valores en vivo · %1 · %2</source>
        <translation>HB27 · Live values · %1 · %2</translation>
    </message>
    <message>
        <source>hb27-valores-%1.csv</source>
        <translation>hb27-values-%1.csv</translation>
    </message>
    <message>
        <source>hb27-grafico-%1.png</source>
        <translation>hb27-chart-%1.png</translation>
    </message>
</context>
<context>
    <name>LiveValuesWords</name>
    <message>
        <source>Línea I</source>
        <translation>Line I</translation>
    </message>
    <message>
        <source>Línea II</source>
        <translation>Line II</translation>
    </message>
    <message>
        <source>Línea III</source>
        <translation>Line III</translation>
    </message>
    <message>
        <source>Línea IV</source>
        <translation>Line IV</translation>
    </message>
    <message>
        <source>Valores en vivo</source>
        <translation>Live values</translation>
    </message>
    <message>
        <source>Leer configuración</source>
        <translation>Read settings</translation>
    </message>
    <message>
        <source>Vuelve a leer qué muestra cada línea (4006.. y 7610..)</source>
        <translation>Reads again what each line shows (4006.. and 7610..)</translation>
    </message>
    <message>
        <source>Sondear</source>
        <translation>Poll</translation>
    </message>
    <message>
        <source>p. ej. 7520, 7530-7533</source>
        <translation>e.g. 7520, 7530-7533</translation>
    </message>
    <message>
        <source>Más registros de 7500 a 7649 (se recuerdan por dirección)</source>
        <translation>Further registers of 7500 to 7649 (remembered per address)</translation>
    </message>
    <message>
        <source>&amp;Cada</source>
        <translation>&amp;Every</translation>
    </message>
    <message>
        <source>&amp;Más registros</source>
        <translation>&amp;More registers</translation>
    </message>
    <message>
        <source>Línea</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>En el panel</source>
        <translation>On the panel</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Alarmas</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>Banda</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>Nota</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Último minuto</source>
        <translation>Last minute</translation>
    </message>
    <message>
        <source>Últimos 10 minutos</source>
        <translation>Last 10 minutes</translation>
    </message>
    <message>
        <source>Última hora</source>
        <translation>Last hour</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>Everything</translation>
    </message>
    <message>
        <source>Pausa</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Detiene el gráfico; el sondeo sigue</source>
        <translation>Holds the chart; polling goes on</translation>
    </message>
    <message>
        <source>Exportar CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Guardar imagen…</source>
        <translation>Save picture…</translation>
    </message>
    <message>
        <source>&amp;Ver</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>valores en vivo cada %1 s</source>
        <translation>live values every %1 s</translation>
    </message>
    <message>
        <source> (en pausa)</source>
        <translation> (paused)</translation>
    </message>
    <message>
        <source> (sin puerto)</source>
        <translation> (no port)</translation>
    </message>
    <message>
        <source>Registros de 7500 a 7649, por ejemplo: 7520, 7530-7533</source>
        <translation>Registers of 7500 to 7649, for example: 7520, 7530-7533</translation>
    </message>
    <message>
        <source>&amp;Un eje por curva</source>
        <translation>One &amp;axis per curve</translation>
    </message>
    <message>
        <source>Cada línea o registro con su propia escala, en su color</source>
        <translation>Each line or register on a scale of its own, in its colour</translation>
    </message>
    <message>
        <source>Reanudar</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>El gráfico está en pausa y el sondeo sigue: pulse para que vuelva a moverse</source>
        <translation>The chart is paused and polling goes on: press to set it moving again</translation>
    </message>
</context>
<context>
    <name>LoadConfigurationWords</name>
    <message>
        <source>Cargar configuración</source>
        <translation>Load configuration</translation>
    </message>
    <message>
        <source>&amp;Abrir…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>A&amp;rchivo</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Bloques que se envían</source>
        <translation>Blocks to send</translation>
    </message>
    <message>
        <source>El reloj y los indicadores de estado nunca se escriben desde un archivo.</source>
        <translation>The clock and the status flags are never written from a file.</translation>
    </message>
    <message>
        <source>Bloque</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>En el panel</source>
        <translation>On the panel</translation>
    </message>
    <message>
        <source>En el archivo</source>
        <translation>In the file</translation>
    </message>
    <message>
        <source>Campos que cambian</source>
        <translation>Fields that change</translation>
    </message>
    <message>
        <source>Abra un archivo guardado con «Guardar configuración».</source>
        <translation>Open a file saved with “Save configuration”.</translation>
    </message>
    <message>
        <source>&amp;Enviar</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>Archivo rechazado; no se ha enviado nada.</source>
        <translation>File refused; nothing was sent.</translation>
    </message>
    <message>
        <source>El archivo %1 no se puede cargar; no se ha enviado nada.

%2</source>
        <translation>The file %1 cannot be loaded; nothing was sent.

%2</translation>
    </message>
    <message>
        <source>Leyendo el panel…</source>
        <translation>Reading the panel…</translation>
    </message>
    <message>
        <source>Leyendo %1</source>
        <translation>Reading %1</translation>
    </message>
    <message>
        <source>Lectura cancelada.</source>
        <translation>Reading cancelled.</translation>
    </message>
    <message>
        <source> No se ha enviado nada.</source>
        <translation> Nothing was sent.</translation>
    </message>
    <message>
        <source>El panel ya tiene la configuración del archivo.</source>
        <translation>The panel already has the file’s configuration.</translation>
    </message>
    <message numerus="yes">
        <source>%n campos distintos. Marque los bloques que quiera enviar y pulse «Enviar».</source>
        <translation>
            <numerusform>%n field differs. Tick the blocks to send and press “Send”.</numerusform>
            <numerusform>%n fields differ. Tick the blocks to send and press “Send”.</numerusform>
        </translation>
    </message>
    <message>
        <source>No hay ningún bloque marcado para enviar.</source>
        <translation>No block is ticked for sending.</translation>
    </message>
    <message>
        <source>No se ha enviado nada:

%1</source>
        <translation>Nothing was sent:

%1</translation>
    </message>
    <message>
        <source>Enviar configuración?.

El panel pasará a la dirección %1, %2; el PC le seguirá a %2.</source>
        <translation>Send the settings?

The panel moves to address %1, %2; the PC follows it to %2.</translation>
    </message>
    <message>
        <source>No se ha enviado nada.</source>
        <translation>Nothing was sent.</translation>
    </message>
    <message>
        <source>Enviando…</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>Enviando %1</source>
        <translation>Sending %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 de %n bloques enviados</source>
        <translation>
            <numerusform>%1 of %n block sent</numerusform>
            <numerusform>%1 of %n blocks sent</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (solo %2)</source>
        <translation>%1 (only %2)</translation>
    </message>
    <message>
        <source> Sin enviar, distintos del archivo: %1.</source>
        <translation> Not sent, differing from the file: %1.</translation>
    </message>
    <message>
        <source>%1
Bloques escritos: %2.
Sin escribir: %3.</source>
        <translation>%1
Blocks written: %2.
Not written: %3.</translation>
    </message>
    <message>
        <source>Envío interrumpido. </source>
        <translation>Sending interrupted. </translation>
    </message>
    <message>
        <source>Enviado: %1. Releído: igual que el archivo.%2</source>
        <translation>Sent: %1. Read back: the same as the file.%2</translation>
    </message>
    <message numerus="yes">
        <source>Enviado: %1. Al releer, %n campos no coinciden con el archivo (en la tabla).%2</source>
        <translation>
            <numerusform>Sent: %1. Read back, %n field differs from the file (in the table).%2</numerusform>
            <numerusform>Sent: %1. Read back, %n fields differ from the file (in the table).%2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, dirección %2</source>
        <translation>%1, address %2</translation>
    </message>
    <message>
        <source>El panel no confirmó el cambio de comunicaciones: no responde con %1. Puede buscarlo con «Buscar panel».</source>
        <translation>The panel did not confirm the communication change: it does not answer at %1. You can look for it with “Find panel”.</translation>
    </message>
    <message>
        <source>El panel responde ahora en la dirección %1.
¿Usar la dirección %1 en la configuración de comunicaciones?</source>
        <translation>The panel now answers at address %1.
Use address %1 in the communication settings?</translation>
    </message>
    <message>
        <source>comm: dirección, formato y velocidad del panel</source>
        <translation>comm: the panel’s address, format and speed</translation>
    </message>
    <message>
        <source>bus: bus de medida</source>
        <translation>bus: measuring bus</translation>
    </message>
    <message>
        <source>lines: líneas del display</source>
        <translation>lines: display lines</translation>
    </message>
    <message>
        <source>brightness: brillo</source>
        <translation>brightness: brightness</translation>
    </message>
    <message>
        <source>slaves: dispositivos esclavos</source>
        <translation>slaves: slave devices</translation>
    </message>
    <message>
        <source>recalibration: recalibración</source>
        <translation>recalibration: recalibration</translation>
    </message>
    <message numerus="yes">
        <source>… y %n más</source>
        <translation>
            <numerusform>… and %n more</numerusform>
            <numerusform>… and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>ninguno</source>
        <translation>none</translation>
    </message>
</context>
<context>
    <name>MainWindowWords</name>
    <message>
        <source>Configurar Comunicaciones      </source>
        <translation>Communication settings</translation>
    </message>
    <message>
        <source>Configurar Visualización            </source>
        <translation>Display lines</translation>
    </message>
    <message>
        <source>Configurar Fecha/Hora             </source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Brillo                                         </source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Mostrar estado                         </source>
        <translation>Show status</translation>
    </message>
    <message>
        <source>Anadir Dispositivos                  </source>
        <translation>Add devices</translation>
    </message>
    <message>
        <source>Recalibration</source>
        <translation>Recalibration</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Todas las tramas de la línea (Ctrl+M)</source>
        <translation>Every frame on the line (Ctrl+M)</translation>
    </message>
    <message>
        <source>Buscar panel</source>
        <translation>Find panel</translation>
    </message>
    <message>
        <source>Guardar configuración</source>
        <translation>Save configuration</translation>
    </message>
    <message>
        <source>Cargar configuración</source>
        <translation>Load configuration</translation>
    </message>
    <message>
        <source>sin intercambios</source>
        <translation>no exchanges</translation>
    </message>
    <message>
        <source>leído</source>
        <translation>read</translation>
    </message>
    <message>
        <source>sin respuesta</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>respuesta errónea</source>
        <translation>wrong answer</translation>
    </message>
    <message>
        <source>puerto no disponible</source>
        <translation>port not available</translation>
    </message>
    <message>
        <source>%1: esperando a «%2»</source>
        <translation>%1: waiting for “%2”</translation>
    </message>
    <message>
        <source>Valores en vivo</source>
        <translation>Live values</translation>
    </message>
    <message>
        <source>escrito</source>
        <translation>written</translation>
    </message>
    <message>
        <source>línea del servidor</source>
        <translation>server’s line</translation>
    </message>
    <message>
        <source>COM %1 %2%3 · %4 · dirección %5 · </source>
        <translation>COM %1 %2%3 · %4 · address %5 · </translation>
    </message>
    <message>
        <source>(en COM %1 · %2 · dirección %3)</source>
        <translation>(on COM %1 · %2 · address %3)</translation>
    </message>
    <message>
        <source>Informe…</source>
        <translation>Report…</translation>
    </message>
    <message>
        <source>%1 · %2 · </source>
        <translation>%1 · %2 · </translation>
    </message>
    <message>
        <source>Sitio…</source>
        <translation>Site…</translation>
    </message>
    <message>
        <source>Los paneles de un archivo de sitio, su estado, y uno para trabajar</source>
        <translation>The panels of a site file, their state, and one to work on</translation>
    </message>
    <message>
        <source>Diagnóstico de la línea</source>
        <translation>Line diagnosis</translation>
    </message>
    <message>
        <source>Por qué el panel no responde o responde mal: el puerto, el bus, los tiempos, el eco (Ctrl+D)</source>
        <translation>Why the panel does not answer, or answers badly: the port, the bus, the timing, the echo (Ctrl+D)</translation>
    </message>
</context>
<context>
    <name>MessagesWords</name>
    <message>
        <source>Error de Comunicaciones</source>
        <translation>Communication error</translation>
    </message>
    <message>
        <source>el panel respondió tarde: a los %1 s; esta pantalla espera %2 s</source>
        <translation>the panel answered late: after %1 s; this screen waits %2 s</translation>
    </message>
    <message>
        <source>Diagnosticar…</source>
        <translation>Diagnose…</translation>
    </message>
</context>
<context>
    <name>MonitorWords</name>
    <message>
        <source>Monitor</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Guardar el tráfico</source>
        <translation>Save the traffic</translation>
    </message>
    <message>
        <source>Texto (*.txt);;Todos los archivos (*)</source>
        <translation>Text (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Pausa</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Detiene la lista; lo que llega se muestra al seguir</source>
        <translation>Stops the list; what arrives is shown on resuming</translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Guardar…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Guarda en un archivo de texto las líneas mostradas</source>
        <translation>Saves the lines shown in a text file</translation>
    </message>
    <message>
        <source>Todos</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Al pasar de este número se quitan las filas más antiguas</source>
        <translation>Beyond this number the oldest rows are dropped</translation>
    </message>
    <message>
        <source>Elija una trama para verla entera</source>
        <translation>Choose a frame to see it whole</translation>
    </message>
    <message>
        <source>Trama elegida</source>
        <translation>Frame chosen</translation>
    </message>
    <message>
        <source>Tramas</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>&amp;Bloque:</source>
        <translation>&amp;Block:</translation>
    </message>
    <message>
        <source>Máx. &amp;filas:</source>
        <translation>Max. &amp;rows:</translation>
    </message>
    <message numerus="yes">
        <source>%n tramas</source>
        <translation>
            <numerusform>%n frame</numerusform>
            <numerusform>%n frames</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n mostradas</source>
        <translation>
            <numerusform>, %n shown</numerusform>
            <numerusform>, %n shown</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · en pausa: %n nuevas esperan</source>
        <translation>
            <numerusform> · paused: %n new one waits</numerusform>
            <numerusform> · paused: %n new ones wait</numerusform>
        </translation>
    </message>
    <message>
        <source>Seguir</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>No se pudo guardar el tráfico en %1: %2</source>
        <translation>The traffic could not be saved in %1: %2</translation>
    </message>
    <message>
        <source>Escuchar la línea</source>
        <translation>Listen to the line</translation>
    </message>
    <message>
        <source>Abre la línea sin enviar nada y muestra las tramas que pasan: un panel que consulta a sus medidores, otro maestro y sus esclavos</source>
        <translation>Opens the line without sending anything and shows the frames that pass: a panel polling its meters, another master and its slaves</translation>
    </message>
    <message>
        <source>Resumen de la escucha</source>
        <translation>Listening summary</translation>
    </message>
    <message>
        <source>&amp;Resumen de la escucha:</source>
        <translation>&amp;Listening summary:</translation>
    </message>
    <message>
        <source>La línea la tiene %1: se podrá escuchar cuando la deje.</source>
        <translation>%1 has the line: listening can start once it lets go.</translation>
    </message>
</context>
<context>
    <name>PortKindWords</name>
    <message>
        <source>según la variable HB27_COM%1, que manda sobre lo elegido</source>
        <translation>from the variable HB27_COM%1, which overrides the choice</translation>
    </message>
    <message>
        <source>elegido para %1</source>
        <translation>chosen for %1</translation>
    </message>
    <message>
        <source>el único adaptador USB conectado (nada elegido para %1)</source>
        <translation>the only USB adapter plugged in (nothing chosen for %1)</translation>
    </message>
    <message>
        <source>puerto por defecto de %1</source>
        <translation>default port of %1</translation>
    </message>
    <message>
        <source>dispositivo serie</source>
        <translation>serial device</translation>
    </message>
    <message>
        <source>TCP directo</source>
        <translation>raw TCP</translation>
    </message>
    <message>
        <source>pasarela Modbus TCP</source>
        <translation>Modbus TCP gateway</translation>
    </message>
</context>
<context>
    <name>PortTextsWords</name>
    <message>
        <source>Puerto desconocido.</source>
        <translation>Unknown port.</translation>
    </message>
</context>
<context>
    <name>RecalibrationScreenWords</name>
    <message>
        <source>Recalibration coefficient</source>
        <translation>Recalibration coefficient</translation>
    </message>
    <message>
        <source>Input I</source>
        <translation>Input I</translation>
    </message>
    <message>
        <source>Point I</source>
        <translation>Point I</translation>
    </message>
    <message>
        <source>Point II</source>
        <translation>Point II</translation>
    </message>
    <message>
        <source>Input II</source>
        <translation>Input II</translation>
    </message>
    <message>
        <source>Read out</source>
        <translation>Read out</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Error of the recalibration coefficient</source>
        <translation>Error in the recalibration coefficient</translation>
    </message>
    <message>
        <source>Transmision error</source>
        <translation>Transmission error</translation>
    </message>
    <message>
        <source>Function: y(x) = ax+b</source>
        <translation>Function: y(x) = ax+b</translation>
    </message>
    <message>
        <source>Indicated value</source>
        <translation>Indicated value</translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation>Expected value</translation>
    </message>
    <message>
        <source>Estos coeficientes no se han leído del panel en esta sesión ni salen de puntos editados aquí:
%1
Al escribirlos se sobrescribirán los que tiene el panel.

¿Escribirlos de todos modos?</source>
        <translation>These coefficients were neither read from the panel in this session nor worked out from points edited here:
%1
Writing them overwrites the panel’s own.

Write them anyway?</translation>
    </message>
    <message>
        <source>Con «No» solo se escribe %1.</source>
        <translation>With “No” only %1 is written.</translation>
    </message>
</context>
<context>
    <name>ReportDialogWords</name>
    <message>
        <source>Informe de puesta en marcha</source>
        <translation>Commissioning report</translation>
    </message>
    <message>
        <source>ninguna</source>
        <translation>none</translation>
    </message>
    <message>
        <source>&amp;Técnico:</source>
        <translation>&amp;Technician:</translation>
    </message>
    <message>
        <source>&amp;Notas:</source>
        <translation>&amp;Notes:</translation>
    </message>
    <message>
        <source>&amp;Referencia (archivo de configuración):</source>
        <translation>&amp;Reference (configuration file):</translation>
    </message>
    <message>
        <source>&amp;Guardar PDF…</source>
        <translation>&amp;Save PDF…</translation>
    </message>
    <message>
        <source>&amp;Imprimir…</source>
        <translation>&amp;Print…</translation>
    </message>
    <message>
        <source>Desde &amp;archivo…</source>
        <translation>From &amp;file…</translation>
    </message>
    <message>
        <source>Panel: dirección %1 en %2, %3</source>
        <translation>Panel: address %1 on %2, %3</translation>
    </message>
    <message>
        <source>Leyendo…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>Leyendo %1 (%2 de %3)</source>
        <translation>Reading %1 (%2 of %3)</translation>
    </message>
    <message>
        <source> No se ha hecho el informe.</source>
        <translation> No report was made.</translation>
    </message>
    <message>
        <source>Informe desde archivo</source>
        <translation>Report from a file</translation>
    </message>
    <message>
        <source>La referencia no se puede usar: %1</source>
        <translation>The reference cannot be used: %1</translation>
    </message>
    <message>
        <source>Informe enviado a la impresora.</source>
        <translation>Report sent to the printer.</translation>
    </message>
    <message>
        <source>Guardar informe</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>No se pudo guardar el informe: %1</source>
        <translation>The report could not be saved: %1</translation>
    </message>
    <message>
        <source>Informe guardado en %1.</source>
        <translation>Report saved in %1.</translation>
    </message>
</context>
<context>
    <name>SaveConfigurationWords</name>
    <message>
        <source>Guardar configuración</source>
        <translation>Save configuration</translation>
    </message>
    <message>
        <source>Se leen todos los bloques del panel y se guardan en un archivo que
«Cargar configuración» y hb27ctl restore pueden volver a enviar.</source>
        <translation>Every block of the panel is read and saved in a file that
“Load configuration” and hb27ctl restore can send back.</translation>
    </message>
    <message>
        <source>&amp;Leer y guardar…</source>
        <translation>&amp;Read and save…</translation>
    </message>
    <message>
        <source>Panel: dirección %1 en %2, %3</source>
        <translation>Panel: address %1 on %2, %3</translation>
    </message>
    <message>
        <source>Pulse «Leer y guardar…» para empezar.</source>
        <translation>Press “Read and save…” to begin.</translation>
    </message>
    <message>
        <source>Leyendo…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>Leyendo %1 (%2 de %3)</source>
        <translation>Reading %1 (%2 of %3)</translation>
    </message>
    <message numerus="yes">
        <source>%1 de %n bloques</source>
        <translation>
            <numerusform>%1 of %n block</numerusform>
            <numerusform>%1 of %n blocks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

¿Guardar de todos modos los %n bloques leídos? El archivo no tendrá los demás.</source>
        <translation>
            <numerusform>

Save the %n block read anyway? The file will not have the others.</numerusform>
            <numerusform>

Save the %n blocks read anyway? The file will not have the others.</numerusform>
        </translation>
    </message>
    <message>
        <source> No se ha guardado nada.</source>
        <translation> Nothing was saved.</translation>
    </message>
    <message>
        <source>Leído, pero no guardado: no se eligió ningún archivo.</source>
        <translation>Read, but not saved: no file was chosen.</translation>
    </message>
    <message>
        <source>No se pudo guardar la configuración: %1</source>
        <translation>The configuration could not be saved: %1</translation>
    </message>
    <message>
        <source>No se ha guardado nada.</source>
        <translation>Nothing was saved.</translation>
    </message>
    <message numerus="yes">
        <source>Configuración guardada en %1 (%2 de %n bloques).</source>
        <translation>
            <numerusform>Configuration saved in %1 (%2 of %n block).</numerusform>
            <numerusform>Configuration saved in %1 (%2 of %n blocks).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SiteDialogWords</name>
    <message>
        <source>ninguno</source>
        <translation>none</translation>
    </message>
    <message>
        <source> (indicador de error de comunicación)</source>
        <translation> (communication error flag)</translation>
    </message>
    <message>
        <source>sin fecha válida</source>
        <translation>no valid date</translation>
    </message>
    <message>
        <source>en hora</source>
        <translation>on time</translation>
    </message>
    <message numerus="yes">
        <source>adelanta %n min</source>
        <translation>
            <numerusform>%n min ahead</numerusform>
            <numerusform>%n min ahead</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>atrasa %n min</source>
        <translation>
            <numerusform>%n min behind</numerusform>
            <numerusform>%n min behind</numerusform>
        </translation>
    </message>
    <message>
        <source>Sitio</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>Bus</source>
        <translation>Bus</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>Dirección</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Fallos</source>
        <translation>Faults</translation>
    </message>
    <message>
        <source>Errores de medidores</source>
        <translation>Meter errors</translation>
    </message>
    <message>
        <source>Reloj</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Pa&amp;neles</source>
        <translation>Pa&amp;nels</translation>
    </message>
    <message>
        <source>&amp;Abrir…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>&amp;Leer de nuevo</source>
        <translation>&amp;Read again</translation>
    </message>
    <message>
        <source>&amp;Usar este panel</source>
        <translation>&amp;Use this panel</translation>
    </message>
    <message>
        <source>Abrir archivo de sitio</source>
        <translation>Open site file</translation>
    </message>
    <message>
        <source>Archivos de sitio (*.toml);;Todos los archivos (*)</source>
        <translation>Site files (*.toml);;All files (*)</translation>
    </message>
    <message>
        <source>El archivo de sitio no se puede usar:
%1</source>
        <translation>The site file cannot be used:
%1</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Sitio: %1</source>
        <translation>Site: %1</translation>
    </message>
    <message>
        <source>%1, %2 %3</source>
        <translation>%1, %2 %3</translation>
    </message>
    <message>
        <source>en espera</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>%1 de %2 paneles</source>
        <translation>%1 of %2 panels</translation>
    </message>
    <message>
        <source>Leyendo los paneles…</source>
        <translation>Reading the panels…</translation>
    </message>
    <message>
        <source>leyendo…</source>
        <translation>reading…</translation>
    </message>
    <message>
        <source>responde; requiere atención</source>
        <translation>answers; needs attention</translation>
    </message>
    <message>
        <source>responde</source>
        <translation>answers</translation>
    </message>
    <message>
        <source>no responde: %1</source>
        <translation>does not answer: %1</translation>
    </message>
    <message>
        <source>puerto no disponible</source>
        <translation>port not available</translation>
    </message>
    <message>
        <source>puerto no disponible: %1</source>
        <translation>port not available: %1</translation>
    </message>
    <message>
        <source>sin leer: cancelado</source>
        <translation>not read: cancelled</translation>
    </message>
    <message>
        <source>Lectura cancelada: %1 de %2 paneles leídos.</source>
        <translation>Reading cancelled: %1 of %2 panels read.</translation>
    </message>
    <message>
        <source>%1 de %2 paneles responden; %3 requieren atención.</source>
        <translation>%1 of %2 panels answer; %3 need attention.</translation>
    </message>
</context>
<context>
    <name>SlaveDevicesMeterWords</name>
    <message>
        <source>Tipo</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Palabras</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>Valores</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Plausible</source>
        <translation>Plausible</translation>
    </message>
    <message>
        <source>&amp;Lecturas</source>
        <translation>&amp;Readings</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Lectura del medidor %1</source>
        <translation>Meter %1 reading</translation>
    </message>
    <message>
        <source>Bytes: %1</source>
        <translation>Bytes: %1</translation>
    </message>
    <message>
        <source> (como lo lee el panel)</source>
        <translation> (as the panel reads it)</translation>
    </message>
    <message>
        <source>intercambiadas</source>
        <translation>swapped</translation>
    </message>
    <message>
        <source>como llegan</source>
        <translation>as sent</translation>
    </message>
    <message>
        <source>sí</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Leer como el panel</source>
        <translation>Read as the panel</translation>
    </message>
    <message>
        <source>El del panel</source>
        <translation>The panel&apos;s</translation>
    </message>
    <message>
        <source>COM %1</source>
        <translation>COM %1</translation>
    </message>
    <message>
        <source>&amp;Puerto del bus</source>
        <translation>Bus &amp;port</translation>
    </message>
    <message>
        <source>No se puede abrir el puerto del bus de medida.</source>
        <translation>The measurement bus&apos;s port cannot be opened.</translation>
    </message>
    <message>
        <source>%1: %2; no se escribió nada.</source>
        <translation>%1: %2; nothing was written.</translation>
    </message>
</context>
<context>
    <name>SlaveDevicesScreenWindowWords</name>
    <message>
        <source>Configurar dispositivos esclavos</source>
        <translation>Slave devices</translation>
    </message>
    <message>
        <source>Configuración comunicaciones</source>
        <translation>Communication settings</translation>
    </message>
    <message>
        <source>Czas oczekiwania na odpowiedź urządzenia podrzędnego w milisekundach</source>
        <translation>How long to wait for a slave device to answer, in milliseconds</translation>
    </message>
    <message>
        <source>Para anular comunicaciones con un
equipo esclavo, poner en la dirección
el valor 0.</source>
        <translation>To stop polling a slave
device, set its address
to 0.</translation>
    </message>
    <message>
        <source>Leer configuración</source>
        <translation>Read settings</translation>
    </message>
    <message>
        <source>Enviar configuración</source>
        <translation>Send settings</translation>
    </message>
    <message>
        <source>Configurar esclavos</source>
        <translation>Slaves</translation>
    </message>
    <message>
        <source>Dispositivo no. %1</source>
        <translation>Device no. %1</translation>
    </message>
    <message>
        <source>Dispositivo no. 10</source>
        <translation>Device no. 10</translation>
    </message>
    <message>
        <source>Sin lectura</source>
        <translation>Polling</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Time out </source>
        <translation>Time-out</translation>
    </message>
    <message>
        <source>Direccion del dispositivo</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>Dirección base</source>
        <translation>Base address</translation>
    </message>
    <message>
        <source>Numero de Registros</source>
        <translation>Number of registers</translation>
    </message>
    <message>
        <source>Tipo de Registro</source>
        <translation>Register type</translation>
    </message>
    <message>
        <source>Frecuencia de lectura</source>
        <translation>Polling interval</translation>
    </message>
    <message>
        <source>en seg.</source>
        <translation>in s</translation>
    </message>
</context>
<context>
    <name>SlaveDevicesScreenWords</name>
    <message>
        <source>Sin lectura on</source>
        <translation>Polling on</translation>
    </message>
    <message>
        <source>Sin lectura off</source>
        <translation>Polling off</translation>
    </message>
    <message>
        <source>los diez dispositivos esclavos (dirección, dirección base, número de registros, tipo y frecuencia de lectura); los que no se han editado aquí quedarán con dirección 0 y el panel dejará de leerlos</source>
        <translation>the ten slave devices (address, base address, number of registers, type and polling interval); those not edited here get address 0 and the panel stops polling them</translation>
    </message>
    <message>
        <source>, y </source>
        <translation>, and </translation>
    </message>
    <message>
        <source>el tipo, la velocidad y el time out del bus de medida</source>
        <translation>the type, speed and time-out of the measuring bus</translation>
    </message>
    <message>
        <source>La configuración no se ha leído del panel ni cargado de un archivo en esta sesión.
Se sobrescribirán en el panel %1.

¿Enviar la configuración de todos modos?</source>
        <translation>The settings have been neither read from the panel nor loaded from a file in this session.
This overwrites on the panel %1.

Send the settings anyway?</translation>
    </message>
    <message>
        <source>Enviar configuración</source>
        <translation>Send settings</translation>
    </message>
    <message>
        <source>PX was created for BRASK by PQN</source>
        <translation>PX was created for BRASK by PQN</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Error de Comunicaciones</source>
        <translation>Communication error</translation>
    </message>
    <message>
        <source>Error: Time Out</source>
        <translation>Error: time-out</translation>
    </message>
    <message>
        <source>Parámetros erróneos en los dispositivos esclavos anadidos.</source>
        <translation>Wrong settings in the slave devices added.</translation>
    </message>
    <message>
        <source>Error: Direccion del dispositivo.</source>
        <translation>Error: device address.</translation>
    </message>
    <message>
        <source>Error: Dirección base.</source>
        <translation>Error: base address.</translation>
    </message>
    <message>
        <source>Error: Numero de Registros.</source>
        <translation>Error: number of registers.</translation>
    </message>
    <message>
        <source>Error: Frecuencia de lectura</source>
        <translation>Error: polling interval</translation>
    </message>
</context>
<context>
    <name>StartWords</name>
    <message>
        <source>Configura los paneles LED PX7 y QM9 por Modbus RTU en una línea serie RS-485.
La herramienta abre su menú principal; los ajustes del panel están en el panel.</source>
        <translation>Configures PX7 and QM9 LED display panels over Modbus RTU on an RS-485 serial line.
The tool opens its main menu; the panel&apos;s settings live in the panel.</translation>
    </message>
    <message>
        <source>COMn (n = 1..8) abre, en este orden: el dispositivo de la variable de entorno
HB27_COMn; el dispositivo elegido para COMn en el selector de dispositivos; para
COM1 sin nada elegido, el único adaptador serie USB o ACM conectado; si no,
/dev/ttyS&lt;n-1&gt;.</source>
        <translation>COMn (n = 1..8) opens, in this order: the device in the environment variable
HB27_COMn; the device chosen for COMn in the device chooser; for COM1 with
nothing chosen, the one USB or ACM serial adapter plugged in; else /dev/ttyS&lt;n-1&gt;.</translation>
    </message>
    <message>
        <source>El dispositivo puede ser también un puerto en la red, en HB27_COMn o en el
selector de dispositivos: socket://HOST:PUERTO (el puerto TCP en bruto de un
servidor de puertos serie), rfc2217://HOST:PUERTO (lo mismo por RFC 2217: el PC
ajusta la velocidad y el formato del servidor) o modbus-tcp://HOST[:PUERTO]
(una pasarela Modbus TCP, puerto 502 si no se indica; la unidad es la dirección
del panel). Un host IPv6 va entre corchetes: socket://[fd00::5]:4001.</source>
        <translation>A device may also be a port on the network, in HB27_COMn or in the device
chooser: socket://HOST:PORT (a serial device server&apos;s raw TCP port),
rfc2217://HOST:PORT (the same through RFC 2217: the PC sets the server&apos;s speed
and format) or modbus-tcp://HOST[:PORT] (a Modbus TCP gateway, port 502 unless
given; the unit is the panel&apos;s address). An IPv6 host goes in brackets:
socket://[fd00::5]:4001.</translation>
    </message>
    <message>
        <source>Las ventanas hablan español salvo que se pida otra cosa: --lang en, o el idioma
elegido con &quot;Idioma / Language&quot; en la ventana principal (guardado en
hb27.conf). Esta ayuda está en inglés salvo con --lang es.</source>
        <translation>The windows speak Spanish unless told otherwise: --lang en, or the language
chosen with &quot;Idioma / Language&quot; in the main window (kept in hb27.conf).
This help is in English unless --lang es.</translation>
    </message>
    <message>
        <source>El idioma de las ventanas en esta ejecución: %1 (por defecto: el elegido en la ventana principal; si no hay ninguno, es).</source>
        <translation>The windows&apos; language for this run: %1 (default: the one chosen in the main window, else es).</translation>
    </message>
    <message>
        <source> o </source>
        <translation> or </translation>
    </message>
    <message>
        <source>código</source>
        <translation>code</translation>
    </message>
    <message>
        <source>~/.config/hb27/hb27.conf guarda entre ejecuciones el dispositivo elegido para
cada COMn, si se suprime el eco de cada dispositivo (&quot;Suprimir eco del
adaptador&quot;) y la &quot;Espera de respuesta&quot;.</source>
        <translation>~/.config/hb27/hb27.conf keeps between runs the device chosen for each COMn,
whether each device&apos;s echo is dropped (&quot;Suprimir eco del adaptador&quot;) and the
answer budget (&quot;Espera de respuesta&quot;).</translation>
    </message>
</context>
<context>
    <name>StatusScreenWords</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Status de los dispositivos esclavos</source>
        <translation>Status of the slave devices</translation>
    </message>
    <message>
        <source>Leer</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>El estado no se ha leído del panel en esta sesión.
Al escribirlo se borrarán en el panel todos los indicadores que aquí no están marcados.

¿Escribir el estado de todos modos?</source>
        <translation>The status has not been read from the panel in this session.
Writing it clears on the panel every flag not ticked here.

Write the status anyway?</translation>
    </message>
    <message>
        <source>Modo Servicio</source>
        <translation>Service mode</translation>
    </message>
    <message>
        <source>Error de EEPROM - Se recuperan valores de fábrica</source>
        <translation>EEPROM error - factory values restored</translation>
    </message>
    <message>
        <source>Error en parámetros de RTC.</source>
        <translation>Error in the RTC settings.</translation>
    </message>
    <message>
        <source>El horario de verano / invierno ha sido cambiado</source>
        <translation>Summer / winter time has changed</translation>
    </message>
    <message>
        <source>Fallo en el sensor de luz exterior</source>
        <translation>Outdoor light sensor failure</translation>
    </message>
    <message>
        <source>Fallo de Alimentación</source>
        <translation>Power failure</translation>
    </message>
    <message>
        <source>Error en la medida linea 1</source>
        <translation>Measurement error on line 1</translation>
    </message>
    <message>
        <source>Error en la medida linea 2</source>
        <translation>Measurement error on line 2</translation>
    </message>
    <message>
        <source>Hay errores de comunicaciones</source>
        <translation>There are communication errors</translation>
    </message>
    <message>
        <source>Error en el dispositivo 10</source>
        <translation>Error in device 10</translation>
    </message>
    <message>
        <source>Error en el dispositivo 9</source>
        <translation>Error in device 9</translation>
    </message>
    <message>
        <source>Error en el dispositivo 8</source>
        <translation>Error in device 8</translation>
    </message>
    <message>
        <source>Error en el dispositivo 7</source>
        <translation>Error in device 7</translation>
    </message>
    <message>
        <source>Error en el dispositivo 6</source>
        <translation>Error in device 6</translation>
    </message>
    <message>
        <source>Error en el dispositivo 5</source>
        <translation>Error in device 5</translation>
    </message>
    <message>
        <source>Error en el dispositivo 4</source>
        <translation>Error in device 4</translation>
    </message>
    <message>
        <source>Error en el dispositivo 3</source>
        <translation>Error in device 3</translation>
    </message>
    <message>
        <source>Error en el dispositivo 2</source>
        <translation>Error in device 2</translation>
    </message>
    <message>
        <source>Error en el dispositivo 1</source>
        <translation>Error in device 1</translation>
    </message>
</context>
<context>
    <name>TextsWords</name>
    <message>
        <source>&apos;%1&apos; no es un número entero válido</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>&apos;%1&apos; no es un número decimal válido</source>
        <translation>&apos;%1&apos; is not a valid floating point value</translation>
    </message>
    <message>
        <source>&apos;%1&apos; no es una hora válida</source>
        <translation>&apos;%1&apos; is not a valid time</translation>
    </message>
    <message>
        <source>&apos;%1&apos; no es una fecha válida</source>
        <translation>&apos;%1&apos; is not a valid date</translation>
    </message>
    <message>
        <source>&apos;%1&apos; no es un número de precisión simple válido</source>
        <translation>&apos;%1&apos; is not a valid single precision value</translation>
    </message>
</context>
<context>
    <name>TrendChartWords</name>
    <message>
        <source>Hora</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>hb27::FrameWords</name>
    <message>
        <source>sin respuesta tras</source>
        <translation>no answer after</translation>
    </message>
    <message>
        <source>de</source>
        <translation>of</translation>
    </message>
    <message>
        <source>a</source>
        <translation>to</translation>
    </message>
    <message>
        <source>byte suelto</source>
        <translation>stray byte</translation>
    </message>
    <message>
        <source>bytes sueltos</source>
        <translation>stray bytes</translation>
    </message>
    <message>
        <source>tras</source>
        <translation>after</translation>
    </message>
    <message>
        <source>completa</source>
        <translation>complete</translation>
    </message>
    <message>
        <source>incompleta</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>nada</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>dir.</source>
        <translation>addr.</translation>
    </message>
    <message>
        <source>(no la pedida)</source>
        <translation>(not the one asked)</translation>
    </message>
    <message>
        <source>excepción</source>
        <translation>exception</translation>
    </message>
    <message>
        <source>leer</source>
        <translation>read</translation>
    </message>
    <message>
        <source>escribir</source>
        <translation>write</translation>
    </message>
    <message>
        <source>corta:</source>
        <translation>short:</translation>
    </message>
    <message>
        <source>CRC bien</source>
        <translation>CRC good</translation>
    </message>
    <message>
        <source>CRC MAL</source>
        <translation>CRC BAD</translation>
    </message>
    <message>
        <source>debía</source>
        <translation>expected</translation>
    </message>
    <message>
        <source>bytes de más</source>
        <translation>bytes too many</translation>
    </message>
    <message>
        <source>función no admitida</source>
        <translation>illegal function</translation>
    </message>
    <message>
        <source>dirección de registro no válida</source>
        <translation>illegal data address</translation>
    </message>
    <message>
        <source>valor no válido</source>
        <translation>illegal data value</translation>
    </message>
    <message>
        <source>fallo del esclavo</source>
        <translation>device failure</translation>
    </message>
    <message>
        <source>aceptada, en curso</source>
        <translation>acknowledged, still working</translation>
    </message>
    <message>
        <source>esclavo ocupado</source>
        <translation>device busy</translation>
    </message>
    <message>
        <source>no ejecutada</source>
        <translation>negative acknowledge</translation>
    </message>
    <message>
        <source>error de paridad de memoria</source>
        <translation>memory parity error</translation>
    </message>
    <message>
        <source>pasarela sin ruta</source>
        <translation>gateway path unavailable</translation>
    </message>
    <message>
        <source>el equipo tras la pasarela no responde</source>
        <translation>gateway target failed to respond</translation>
    </message>
    <message>
        <source>desconocida</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>→ petición</source>
        <translation>→ request</translation>
    </message>
    <message>
        <source>← respuesta</source>
        <translation>← reply</translation>
    </message>
    <message>
        <source>← sin respuesta</source>
        <translation>← no reply</translation>
    </message>
    <message>
        <source>← sueltos</source>
        <translation>← stray</translation>
    </message>
    <message>
        <source>✗ sin puerto</source>
        <translation>✗ no port</translation>
    </message>
    <message>
        <source>✗ línea perdida</source>
        <translation>✗ line lost</translation>
    </message>
    <message>
        <source>comunicación</source>
        <translation>communication</translation>
    </message>
    <message>
        <source>bus</source>
        <translation>bus</translation>
    </message>
    <message>
        <source>líneas</source>
        <translation>lines</translation>
    </message>
    <message>
        <source>alarmas de líneas</source>
        <translation>line alarms</translation>
    </message>
    <message>
        <source>reloj</source>
        <translation>clock</translation>
    </message>
    <message>
        <source>brillo</source>
        <translation>brightness</translation>
    </message>
    <message>
        <source>estado</source>
        <translation>status</translation>
    </message>
    <message>
        <source>dispositivos</source>
        <translation>devices</translation>
    </message>
    <message>
        <source>recalibración</source>
        <translation>recalibration</translation>
    </message>
    <message>
        <source>correcto</source>
        <translation>done</translation>
    </message>
    <message>
        <source>sin respuesta (la pasarela no encuentra ruta al panel)</source>
        <translation>no answer (the gateway finds no path to the panel)</translation>
    </message>
    <message>
        <source>sin respuesta (el panel no respondió a la pasarela)</source>
        <translation>no answer (the panel did not answer the gateway)</translation>
    </message>
    <message>
        <source>sin respuesta</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>respuesta dañada (CRC incorrecto)</source>
        <translation>a garbled reply (bad CRC)</translation>
    </message>
    <message>
        <source>respuesta de otra dirección</source>
        <translation>a reply from another address</translation>
    </message>
    <message>
        <source>respuesta incompleta</source>
        <translation>a reply cut short</translation>
    </message>
    <message>
        <source>el puerto no está abierto</source>
        <translation>the port is not open</translation>
    </message>
    <message>
        <source>rechazado por el panel (excepción %1)</source>
        <translation>refused by the panel (exception %1)</translation>
    </message>
    <message>
        <source>rechazado por el panel (excepción %1: %2)</source>
        <translation>refused by the panel (exception %1, %2)</translation>
    </message>
    <message>
        <source>el servidor cerró la conexión</source>
        <translation>the server closed the connection</translation>
    </message>
    <message>
        <source> (parece un puerto Telnet/RFC 2217: use rfc2217://)</source>
        <translation> (it looks like a Telnet/RFC 2217 port: use rfc2217://)</translation>
    </message>
    <message>
        <source>Puerto: abriendo %1</source>
        <translation>Port: opening %1</translation>
    </message>
    <message>
        <source>Escuchando el bus sin enviar nada (%1 s)</source>
        <translation>Listening to the bus, sending nothing (%1 s)</translation>
    </message>
    <message>
        <source>Preguntando al panel, dirección %1 a %2 (%3 de %4)</source>
        <translation>Asking the panel, address %1 at %2 (%3 of %4)</translation>
    </message>
    <message>
        <source>Buscando el panel: dirección %1 a %2</source>
        <translation>Searching for the panel: address %1 at %2</translation>
    </message>
    <message>
        <source>Terminado</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Espera de respuesta</source>
        <translation>Answer budget</translation>
    </message>
    <message>
        <source>Descartar eco</source>
        <translation>Drop echo</translation>
    </message>
    <message>
        <source>Puerto</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Dirección</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>El panel responde bien a %1, dirección %2</source>
        <translation>The panel answers well at %1, address %2</translation>
    </message>
    <message>
        <source>%1 de %2 respuestas; tiempo de respuesta mín. %3 ms, mediana %4 ms, máx. %5 ms; espera %6 ms</source>
        <translation>%1 of %2 replies; response time min %3 ms, median %4 ms, longest %5 ms; budget %6 ms</translation>
    </message>
    <message>
        <source>Nada que hacer</source>
        <translation>Nothing to do</translation>
    </message>
    <message>
        <source>El puerto %1 no se abre</source>
        <translation>The port %1 does not open</translation>
    </message>
    <message>
        <source>Conecte el adaptador, o elija otro %1</source>
        <translation>Plug the adapter in, or choose another %1</translation>
    </message>
    <message>
        <source>Cierre el programa que lo tiene y vuelva a probar</source>
        <translation>Close the program that holds it and try again</translation>
    </message>
    <message>
        <source>Únase al grupo %1 (sudo usermod -aG %1 $USER) y vuelva a iniciar la sesión</source>
        <translation>Join the group %1 (sudo usermod -aG %1 $USER) and log in again</translation>
    </message>
    <message>
        <source>Vuelva a iniciar la sesión: su cuenta ya está en el grupo %1</source>
        <translation>Log in again: your account is already in the group %1</translation>
    </message>
    <message>
        <source>Compruebe el adaptador y el %1 elegido</source>
        <translation>Check the adapter and the %1 chosen</translation>
    </message>
    <message>
        <source>El adaptador USB retiene los bytes %1 ms antes de entregarlos (latency_timer)</source>
        <translation>The USB adapter holds bytes back %1 ms before handing them over (latency_timer)</translation>
    </message>
    <message>
        <source>%1 contiene %2</source>
        <translation>%1 holds %2</translation>
    </message>
    <message>
        <source>Póngalo a 1 ms: %1</source>
        <translation>Set it to 1 ms: %1</translation>
    </message>
    <message>
        <source>Otro maestro pregunta en este bus: el portátil está en un bus que ya tiene maestro, quizá el bus de medida del panel</source>
        <translation>Another master polls on this bus: the laptop is on a bus that already has a master, perhaps the panel&apos;s measurement bus</translation>
    </message>
    <message>
        <source>%1 peticiones en %2 s a las direcciones %3 (funciones %4), sin haber enviado nada</source>
        <translation>%1 requests in %2 s to the addresses %3 (functions %4), with nothing sent</translation>
    </message>
    <message>
        <source>Conecte el adaptador a los bornes del panel para el PC, no al bus de los medidores; el doctor no envía nada mientras oye a otro maestro</source>
        <translation>Connect the adapter to the panel&apos;s terminals for the PC, not to the meters&apos; bus; the doctor sends nothing while it hears another master</translation>
    </message>
    <message>
        <source>El adaptador devuelve cada petición antes de la respuesta (el eco de un adaptador de 2 hilos)</source>
        <translation>The adapter gives each request back before the reply (the echo of a 2-wire adapter)</translation>
    </message>
    <message>
        <source>%1 de %2 peticiones volvieron tal cual antes de la respuesta (%3)</source>
        <translation>%1 of %2 requests came back as sent before the reply (%3)</translation>
    </message>
    <message>
        <source>%1 de %2 peticiones volvieron tal cual antes de la respuesta (%3); con el eco descartado, el panel respondió %4 de %5</source>
        <translation>%1 of %2 requests came back as sent before the reply (%3); with the echo dropped, the panel answered %4 of %5</translation>
    </message>
    <message>
        <source>Active %1</source>
        <translation>Turn %1 on</translation>
    </message>
    <message>
        <source>El panel responde más tarde de lo que se le espera</source>
        <translation>The panel answers later than it is waited for</translation>
    </message>
    <message>
        <source>%1 de %2 respuestas llegaron después de la espera, la más lenta a %3 s (mín. %4 s, mediana %5 s); espera %6 s</source>
        <translation>%1 of %2 replies came after the budget, the slowest at %3 s (min %4 s, median %5 s); budget %6 s</translation>
    </message>
    <message>
        <source>%1 de %2 respuestas llegaron después de la espera, la más lenta a %3 s (mín. %4 s, mediana %5 s), y %7 no llegaron; espera %6 s</source>
        <translation>%1 of %2 replies came after the budget, the slowest at %3 s (min %4 s, median %5 s), and %7 never came; budget %6 s</translation>
    </message>
    <message>
        <source>%1 respuestas válidas llegaron cuando ya no se esperaban, más de %2 s después de la petición; espera %3 s</source>
        <translation>%1 valid replies came when they were no longer waited for, more than %2 s after the request; budget %3 s</translation>
    </message>
    <message>
        <source>Suba %1 a %2 s</source>
        <translation>Raise %1 to %2 s</translation>
    </message>
    <message>
        <source>Respuestas dañadas: ruido en la línea</source>
        <translation>Damaged replies: noise on the line</translation>
    </message>
    <message>
        <source>%1 de %2 respuestas dañadas (CRC incorrecto): %3 %</source>
        <translation>%1 of %2 replies damaged (bad CRC): %3 %</translation>
    </message>
    <message>
        <source>Revise la terminación (120 Ω en los dos extremos del bus), la malla y las conexiones de A y B; si sigue, baje %1</source>
        <translation>Check the termination (120 Ω at both ends of the bus), the shield and the A and B connections; if it goes on, lower %1</translation>
    </message>
    <message>
        <source>Llegan bytes, pero nunca una trama válida, con ningún formato ni velocidad</source>
        <translation>Bytes come, but never a valid frame, at any format and speed</translation>
    </message>
    <message>
        <source>Llegan bytes con cada bit invertido: A y B están cruzados</source>
        <translation>Bytes come with every bit inverted: A and B are swapped</translation>
    </message>
    <message>
        <source>%1 bytes a %2, ninguna trama válida (p. ej. %3)</source>
        <translation>%1 bytes at %2, no valid frame (e.g. %3)</translation>
    </message>
    <message>
        <source>%1 bytes a %2, ninguna trama válida; leídos con los bits invertidos, %3 son tramas válidas (p. ej. %4)</source>
        <translation>%1 bytes at %2, no valid frame; read with their bits inverted, %3 are valid frames (e.g. %4)</translation>
    </message>
    <message>
        <source>Por orden: 1) A y B cruzados: intercambie los dos hilos; 2) otro protocolo en el bus (no Modbus RTU): compruebe qué equipo contesta; 3) una velocidad fuera de la lista (28800, 76800): compruebe la del panel en su menú</source>
        <translation>In this order: 1) A and B swapped: exchange the two wires; 2) another protocol on the bus (not Modbus RTU): check which device answers; 3) a speed outside the list (28800, 76800): check the panel&apos;s own in its menu</translation>
    </message>
    <message>
        <source>El panel responde en otros ajustes: dirección %1, %2</source>
        <translation>The panel answers at other settings: address %1, %2</translation>
    </message>
    <message>
        <source>a %1, dirección %2, no respondió nada; la búsqueda lo encontró tras %3 pruebas</source>
        <translation>at %1, address %2, nothing answered; the search found it after %3 probes</translation>
    </message>
    <message>
        <source>Use %1 %2, %3 %4 y %5 %6</source>
        <translation>Use %1 %2, %3 %4 and %5 %6</translation>
    </message>
    <message>
        <source>No llega ni un byte: el panel no contesta con ningún ajuste</source>
        <translation>Not a byte comes: the panel answers at no setting</translation>
    </message>
    <message>
        <source>ni un byte en %1 s: ni escuchando, ni tras preguntar a %3 (peticiones: %2), ni en la búsqueda en %4 ajustes de formato y velocidad, direcciones %5</source>
        <translation>not a byte in %1 s: not while listening, nor after asking at %3 (requests: %2), nor in the search at %4 format and speed settings, addresses %5</translation>
    </message>
    <message>
        <source>Compruebe por orden: 1) que el panel tiene alimentación; 2) los hilos A y B (pruebe a cruzarlos); 3) la terminación de 120 Ω en los extremos del bus; 4) los LED del adaptador: TX parpadea al enviar, RX cuando contesta el panel</source>
        <translation>Check in this order: 1) that the panel has power; 2) the A and B wires (try swapping them); 3) the 120 Ω termination at the ends of the bus; 4) the adapter&apos;s LEDs: TX flashes when sending, RX when the panel answers</translation>
    </message>
    <message>
        <source>(el panel marca su error)</source>
        <translation>(the panel flags its error)</translation>
    </message>
    <message>
        <source>(el panel no marca error)</source>
        <translation>(the panel flags no error)</translation>
    </message>
    <message>
        <source>Dispositivo no. %1</source>
        <translation>Device no. %1</translation>
    </message>
    <message>
        <source>sin dirección</source>
        <translation>no address</translation>
    </message>
    <message>
        <source>dirección %1</source>
        <translation>address %1</translation>
    </message>
    <message>
        <source>dañada</source>
        <translation>damaged</translation>
    </message>
    <message>
        <source>respuesta sin petición</source>
        <translation>reply without a request</translation>
    </message>
    <message>
        <source>función no emparejada</source>
        <translation>function not paired</translation>
    </message>
    <message>
        <source>%1 consulta</source>
        <translation>%1 poll</translation>
    </message>
    <message>
        <source>%1 consultas</source>
        <translation>%1 polls</translation>
    </message>
    <message>
        <source>%1 respuesta</source>
        <translation>%1 answer</translation>
    </message>
    <message>
        <source>%1 respuestas</source>
        <translation>%1 answers</translation>
    </message>
    <message>
        <source>%1 sin respuesta</source>
        <translation>%1 unanswered</translation>
    </message>
    <message>
        <source>excepción %1 (%2): %3</source>
        <translation>exception %1 (%2): %3</translation>
    </message>
    <message>
        <source>%1 dañada</source>
        <translation>%1 damaged</translation>
    </message>
    <message>
        <source>%1 dañadas</source>
        <translation>%1 damaged</translation>
    </message>
    <message>
        <source>%1 respuestas sin petición</source>
        <translation>%1 replies without a request</translation>
    </message>
    <message>
        <source>Escuchado %1 s: %2 tramas</source>
        <translation>Listened %1 s: %2 frames</translation>
    </message>
    <message>
        <source>Sin los registros de esclavos del panel leídos: cada consulta por su dirección</source>
        <translation>The panel’s slave records have not been read: each poll by its address</translation>
    </message>
    <message>
        <source>valores %1</source>
        <translation>values %1</translation>
    </message>
    <message>
        <source>Sin consultas oídas: </source>
        <translation>No polls heard: </translation>
    </message>
    <message>
        <source>Nunca responde: </source>
        <translation>Never answers: </translation>
    </message>
    <message>
        <source>El panel marca error en: </source>
        <translation>The panel flags an error on: </translation>
    </message>
    <message>
        <source>El bus de medida del panel va a %1; la línea se escucha a %2</source>
        <translation>The panel’s measurement bus runs at %1; the line is heard at %2</translation>
    </message>
</context>
<context>
    <name>hb27::LineHolders</name>
    <message>
        <source>Monitor</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Buscar panel</source>
        <translation>Find panel</translation>
    </message>
    <message>
        <source>Reloj</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Valores en vivo</source>
        <translation>Live values</translation>
    </message>
    <message>
        <source>Diagnóstico de la línea</source>
        <translation>Line diagnosis</translation>
    </message>
    <message>
        <source>Escuchar la línea</source>
        <translation>Listen to the line</translation>
    </message>
</context>
<context>
    <name>hb27::Messages</name>
    <message>
        <source>Sí</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>hb27::PortWords</name>
    <message>
        <source>no existe (¿adaptador desconectado?)</source>
        <translation>no such device (is the adapter plugged in?)</translation>
    </message>
    <message>
        <source>no hay ningún dispositivo detrás (¿adaptador desconectado?)</source>
        <translation>no device behind it (is the adapter plugged in?)</translation>
    </message>
    <message>
        <source>la línea se ha cortado (¿cable o adaptador desconectado?)</source>
        <translation>the line was cut (cable or adapter unplugged?)</translation>
    </message>
    <message>
        <source>no es un puerto serie</source>
        <translation>not a serial port</translation>
    </message>
    <message>
        <source>permiso denegado</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>permiso denegado (sólo su propietario puede abrirlo; pida a quien administra el equipo acceso al dispositivo)</source>
        <translation>permission denied (only its owner may open it: ask whoever runs this machine for access to the device)</translation>
    </message>
    <message>
        <source>conexión rechazada (¿servidor apagado, puerto TCP equivocado u ocupado por otro usuario?)</source>
        <translation>connection refused (server off, wrong TCP port, or the port taken by another user?)</translation>
    </message>
    <message>
        <source>sin ruta hasta el servidor (¿red caída o dirección equivocada?)</source>
        <translation>no route to the server (network down or wrong address?)</translation>
    </message>
    <message>
        <source>tiempo agotado: el servidor no contesta (¿apagado o tras un cortafuegos?)</source>
        <translation>timed out: the server does not answer (off, or behind a firewall?)</translation>
    </message>
    <message>
        <source>el nombre no se resuelve (¿bien escrito? ¿servidor de nombres?)</source>
        <translation>the host name does not resolve (spelling? name server?)</translation>
    </message>
    <message>
        <source>nombre de puerto de red incompleto (socket://HOST:PUERTO, rfc2217://HOST:PUERTO, modbus-tcp://HOST[:PUERTO])</source>
        <translation>not a whole network port name (socket://HOST:PORT, rfc2217://HOST:PORT, modbus-tcp://HOST[:PORT])</translation>
    </message>
    <message>
        <source>el servidor cerró la conexión (¿se reinició, u otro usuario tomó el puerto?)</source>
        <translation>the server closed the connection (restarted, or another user took the port?)</translation>
    </message>
    <message>
        <source>el servidor no acepta los ajustes de la línea (¿es un puerto RFC 2217? ¿admite esa velocidad?)</source>
        <translation>the server refused the line settings (is it an RFC 2217 port? does it have that speed?)</translation>
    </message>
    <message>
        <source>el servidor no confirmó los ajustes de la línea (¿es un puerto RFC 2217?)</source>
        <translation>the server did not acknowledge the line settings (is it an RFC 2217 port?)</translation>
    </message>
    <message>
        <source>la pasarela no encuentra la ruta (excepción 0x0A)</source>
        <translation>the gateway finds no path to the panel (exception 0x0A)</translation>
    </message>
    <message>
        <source>el panel no respondió a la pasarela (excepción 0x0B)</source>
        <translation>the panel did not answer the gateway (exception 0x0B)</translation>
    </message>
    <message>
        <source>ocupado por otro programa</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>ocupado por este mismo programa (proceso %1)</source>
        <translation>in use by this very program (process %1)</translation>
    </message>
    <message>
        <source>ocupado por el proceso %1</source>
        <translation>in use by process %1</translation>
    </message>
    <message>
        <source>ocupado por el programa %1 (proceso %2)</source>
        <translation>in use by the program %1 (process %2)</translation>
    </message>
    <message>
        <source>permiso denegado (su usuario ya está en el grupo %1, pero esta sesión todavía no: cierre la sesión y vuelva a entrar)</source>
        <translation>permission denied (your user is in the group %1, but this session is not yet: log out and in again)</translation>
    </message>
    <message>
        <source>permiso denegado (añada su usuario al grupo %1: sudo usermod -aG %1 $USER, y vuelva a iniciar la sesión)</source>
        <translation>permission denied (add yourself to the group %1: sudo usermod -aG %1 $USER, then log in again)</translation>
    </message>
    <message>
        <source>error de red</source>
        <translation>network error</translation>
    </message>
    <message>
        <source>error del sistema (%1)</source>
        <translation>system error (%1)</translation>
    </message>
    <message>
        <source>el servidor habla Telnet: parece un puerto RFC 2217 (use rfc2217://)</source>
        <translation>the server speaks Telnet: it looks like an RFC 2217 port (use rfc2217://)</translation>
    </message>
</context>
</TS>
