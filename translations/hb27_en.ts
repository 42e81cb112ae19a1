<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>Words</name>
    <message>
        <source>Puerto desconocido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no existe (¿adaptador desconectado?).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no hay ningún dispositivo detrás (¿adaptador desconectado?).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: la línea se ha cortado (¿cable o adaptador desconectado?).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: permiso denegado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: permiso denegado (sólo su propietario puede abrirlo; pida a quien administra el equipo acceso al dispositivo).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: permiso denegado (su usuario ya está en el grupo %2, pero esta sesión todavía no: cierre la sesión y vuelva a entrar).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: permiso denegado (añada su usuario al grupo %2: sudo usermod -aG %2 $USER, y vuelva a iniciar la sesión).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: ocupado por otro programa.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: ocupado por este mismo programa (proceso %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: ocupado por el proceso %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: ocupado por el programa %2 (proceso %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no es un puerto serie.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fecha / Hora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sincronizar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brillo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dla wyświetlaczy PX określa poziom jasności dla dnia. Dla wyświetlaczy QM9 oznacza maksymalną jasność.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dla wyświetlaczy PX określa poziom jasności dla nocy. Dla wyświetlaczy QM9 oznacza minimalną jasność.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inicio del dia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brillo para dia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(valor máx.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inicio de la noche</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brillo para noche</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(valor min)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Brillo para dia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Brillo para noche</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status de los dispositivos esclavos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El estado no se ha leído del panel en esta sesión.
Al escribirlo se borrarán en el panel todos los indicadores que aquí no están marcados.

¿Escribir el estado de todos modos?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurar dispositivos esclavos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuración comunicaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czas oczekiwania na odpowiedź urządzenia podrzędnego w milisekundach</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para anular comunicaciones con un
equipo esclavo, poner en la dirección
el valor 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leer configuración</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviar configuración</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurar esclavos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivo no. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivo no. 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sin lectura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sin lectura on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sin lectura off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>los diez dispositivos esclavos (dirección, dirección base, número de registros, tipo y frecuencia de lectura); los que no se han editado aquí quedarán con dirección 0 y el panel dejará de leerlos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, y </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el tipo, la velocidad y el time out del bus de medida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La configuración no se ha leído del panel ni cargado de un archivo en esta sesión.
Se sobrescribirán en el panel %1.

¿Enviar la configuración de todos modos?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PX was created for BRASK by PQN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recalibration coefficient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point II</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input II</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurar Visualización</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activar alarma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarma valor 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarma valor 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numero de digitos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formato</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registro visualizado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elegir dispositivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puerto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descripción</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fabricante</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de serie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/dev/ttyUSB0, /dev/serial/by-id/…, /tmp/hb27/COM1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ruta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actualizar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Por defecto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Olvida lo elegido: el puerto vuelve a su regla</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivo de COM %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dispositivos serie conectados; COM %1 abrirá el elegido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Mientras la variable HB27_COM%1 esté definida, manda ella.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se encontró ningún dispositivo serie.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La ruta del dispositivo empieza por /, como /dev/ttyUSB0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PX7  QM9 Configuration software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ver.: 1.0.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurar Comunicaciones      </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurar Visualización            </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurar Fecha/Hora             </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brillo                                         </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostrar estado                         </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anadir Dispositivos                  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recalibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Todas las tramas de la línea (Ctrl+M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buscar panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar configuración</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cargar configuración</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elegir el dispositivo que abre este puerto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dirección</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviar parámetros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Otwiera okno dialogowe zmiany parametrów połaczenia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COM %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error on el Dirección</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el Dirección</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cambiar communicación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precaución: Asegurar que los parámetros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>de comunicaciones sean los correctors </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>para la comunicación.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cambiar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviar configuración?.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error de Communicaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviar configurción comunicaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2 baudios, dirección %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El panel no confirmó el cambio: no responde con %1. Puede buscarlo probando otros parámetros en Configurar Comunicaciones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El panel responde con %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El panel responde ahora en la dirección %1.
¿Usar la dirección %1 en la configuración de comunicaciones?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Puerto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Direcciones desde</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;hasta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocidades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Todas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;odos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Seguir buscando tras el primer panel encontrado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elija dónde buscar y pulse «Buscar».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paneles &amp;encontrados</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Buscar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Usar este panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esper&amp;a de respuesta al guardar y cargar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marque al menos una velocidad y un formato.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buscando…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Búsqueda interrumpida.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Búsqueda cancelada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ningún panel ha respondido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Un panel encontrado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n paneles encontrados.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %1 de %n pruebas en %2.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Dirección %1 · %2 · quedan %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dirección %1 · %2 · quedan como mucho %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelando…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comunicaciones ajustadas al panel encontrado: %1, %2, dirección %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esperando a «%1»: la línea está ocupada; el trabajo sigue después…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abrir…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;rchivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bloques que se envían</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El reloj y los indicadores de estado nunca se escriben desde un archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bloque</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Campo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En el panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Campos que cambian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abra un archivo guardado con «Guardar configuración».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Enviar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archivo rechazado; no se ha enviado nada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo %1 no se puede cargar; no se ha enviado nada.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leyendo el panel…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leyendo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lectura cancelada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> No se ha enviado nada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El panel ya tiene la configuración del archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n campos distintos. Marque los bloques que quiera enviar y pulse «Enviar».</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No hay ningún bloque marcado para enviar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se ha enviado nada:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviar configuración?.

El panel pasará a la dirección %1, %2; el PC le seguirá a %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se ha enviado nada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviando…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviando %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 de %n bloques enviados</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (solo %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Sin enviar, distintos del archivo: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Bloques escritos: %2.
Sin escribir: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Envío interrumpido. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enviado: %1. Releído: igual que el archivo.%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Enviado: %1. Al releer, %n campos no coinciden con el archivo (en la tabla).%2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1, dirección %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El panel no confirmó el cambio de comunicaciones: no responde con %1. Puede buscarlo con «Buscar panel».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se leen todos los bloques del panel y se guardan en un archivo que
«Cargar configuración» y hb27ctl restore pueden volver a enviar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Leer y guardar…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Panel: dirección %1 en %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pulse «Leer y guardar…» para empezar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leyendo…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leyendo %1 (%2 de %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 de %n bloques</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

¿Guardar de todos modos los %n bloques leídos? El archivo no tendrá los demás.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source> No se ha guardado nada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leído, pero no guardado: no se eligió ningún archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se pudo guardar la configuración: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se ha guardado nada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Configuración guardada en %1 (%2 de %n bloques).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Sentido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Línea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contenido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar el tráfico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texto (*.txt);;Todos los archivos (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pausa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detiene la lista; lo que llega se muestra al seguir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Borrar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copiar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guarda en un archivo de texto las líneas mostradas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Todos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Al pasar de este número se quitan las filas más antiguas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elija una trama para verla entera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trama elegida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tramas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bloque:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Máx. &amp;filas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n tramas</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n mostradas</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · en pausa: %n nuevas esperan</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Seguir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se pudo guardar el tráfico en %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::Czas</name>
    <message>
        <source>Error de Comunicaciones</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::EngineTexts</name>
    <message>
        <source>sin respuesta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>respuesta dañada (CRC incorrecto)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>respuesta de otra dirección</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>respuesta incompleta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el puerto no está abierto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rechazado por el panel (excepción %1%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COM %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede abrir el puerto %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 x%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lectura cancelada en el bloque «%1».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se pudo leer el bloque «%1» (registros %2): %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Envío cancelado al releer el bloque «%1».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se pudo releer el bloque «%1» (registros %2): %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Envío cancelado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El panel rechazó «%1»: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se pudo escribir el bloque «%1» (registros %2): %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::FindPanel</name>
    <message>
        <source>Dirección %1 · %2 · %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::JobWidgets</name>
    <message>
        <source>Lo que el panel puede tardar en responder, además del tiempo de la trama en la línea. La espera termina en cuanto llega la respuesta entera. La búsqueda de paneles usa su propio tiempo, más corto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::LoadConfiguration</name>
    <message>
        <source>comm: dirección, formato y velocidad del panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bus: bus de medida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lines: líneas del display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>brightness: brillo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>slaves: dispositivos esclavos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>recalibration: recalibración</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>… y %n más</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>hb27::Main</name>
    <message>
        <source>sin intercambios</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>leído</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sin respuesta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>respuesta errónea</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>puerto no disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COM %1 %2 · %3 %4 · dirección %5 · </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: esperando a «%2»</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::Messages</name>
    <message>
        <source>Sí</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error de Comunicaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::Status</name>
    <message>
        <source>Modo Servicio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error de EEPROM - Se recuperan valores de fábrica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en parámetros de RTC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El horario de verano / invierno ha sido cambiado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fallo en el sensor de luz exterior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fallo de Alimentación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en la medida linea 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en la medida linea 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hay errores de comunicaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el dispositivo 1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::Urzadzenia</name>
    <message>
        <source>Error de Comunicaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Time Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parámetros erróneos en los dispositivos esclavos anadidos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time out </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direccion del dispositivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dirección base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numero de Registros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tipo de Registro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frecuencia de lectura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en seg.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Direccion del dispositivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Dirección base.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Numero de Registros.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Frecuencia de lectura</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::Wspolczynniki</name>
    <message>
        <source>Error of the recalibration coefficient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transmision error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function: y(x) = ax+b</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indicated value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hb27::Wyswietlanie</name>
    <message>
        <source>Error de Comunicaciones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el número de digitos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error en el alarma valor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linea I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linea II</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linea III</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linea IV</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
