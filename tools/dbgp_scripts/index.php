<?php
$msg = "Grüße € from " . PHP_SAPI;
echo '<html><body><p id="m">';
echo htmlspecialchars($msg);
echo '</p><p>xdebug.mode=', ini_get('xdebug.mode'), ' ini=', php_ini_loaded_file(), ' scanned=', php_ini_scanned_files() === false ? 'no' : 'yes';
echo "</p></body></html>\n";
